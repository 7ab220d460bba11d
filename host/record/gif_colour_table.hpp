#pragma once
// A GIF colour table being filled: colours (0x00RRGGBB, or any other value but 0xFFFFFFFF)
// to table indices, in order of first appearance, found by open addressing over twice the
// most a table holds.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class GifColourTable {
 public:
  static constexpr std::size_t kMaxColours = 256;
  static constexpr int kNone = -1;

  GifColourTable() { keys_.fill(kEmpty); }

  // The index of `colour`, added if new; kNone when the table has no room for it.
  int IndexOf(uint32_t colour) {
    if (colour == last_colour_) return last_index_;  // runs of one colour: most pixels
    return Add(colour);
  }
  // The index of `colour`, kNone when it is not in the table.
  int Find(uint32_t colour) const {
    const std::size_t at = Slot(colour);
    return keys_[at] == kEmpty ? kNone : values_[at];
  }

  std::size_t size() const { return colours_.size(); }
  const std::vector<uint32_t>& colours() const { return colours_; }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;  // no colour, nor the encoder's marks

  int Add(uint32_t colour) {
    const std::size_t at = Slot(colour);
    if (keys_[at] == kEmpty) {
      if (colours_.size() == kMaxColours) return kNone;
      keys_[at] = colour;
      values_[at] = static_cast<uint8_t>(colours_.size());
      colours_.push_back(colour);
    }
    last_colour_ = colour;
    last_index_ = values_[at];
    return last_index_;
  }
  // Where `colour` is, or the empty place it would go.
  std::size_t Slot(uint32_t colour) const {
    std::size_t at = (colour * 2654435761u) >> 23;  // 9 bits
    while (keys_[at] != kEmpty && keys_[at] != colour) at = (at + 1) % keys_.size();
    return at;
  }

  std::array<uint32_t, 2 * kMaxColours> keys_{};
  std::array<uint8_t, 2 * kMaxColours> values_{};
  std::vector<uint32_t> colours_;
  uint32_t last_colour_ = kEmpty;
  int last_index_ = 0;
};

// The smallest table size GIF allows for `entries` entries: a power of two, at least 2.
constexpr int GifTableSize(std::size_t entries) {
  int size = 2;
  while (static_cast<std::size_t>(size) < entries) size *= 2;
  return size;
}

}  // namespace host
