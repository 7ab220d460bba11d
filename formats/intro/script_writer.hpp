#pragma once
// Writes scroll scripts: text as glyph bytes and the script's commands by name.

#include <cstdint>
#include <string_view>
#include <vector>

namespace formats {

class ScriptWriter {
 public:
  ScriptWriter& Text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  ScriptWriter& Restart() { return Put({0xE7}); }
  ScriptWriter& SpeedUp(int times = 1) { return Repeat(0xF2, times); }
  ScriptWriter& SpeedDown(int times = 1) { return Repeat(0xF3, times); }
  // A colour range over entries first..end-1 that rotates every delay + 1 frames.
  ScriptWriter& DefineRange(uint8_t first, uint8_t end, uint8_t delay) {
    return Put({0xFA, first, end, delay});
  }
  ScriptWriter& RemoveRangeRestore() { return Put({0xFB}); }
  ScriptWriter& RemoveRange() { return Put({0xFC}); }
  // Picture palette entries first..end-1 to the current palette from entry `to` on.
  ScriptWriter& CopyPalette(uint8_t first, uint8_t end, uint8_t to) {
    return Put({0xFD, first, end, to});
  }

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  ScriptWriter& Put(std::initializer_list<uint8_t> b) {
    bytes_.insert(bytes_.end(), b);
    return *this;
  }
  ScriptWriter& Repeat(uint8_t b, int times) {
    bytes_.insert(bytes_.end(), static_cast<std::size_t>(times), b);
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace formats
