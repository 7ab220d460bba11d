#include "host/record/gif_image_encoder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>

namespace host {
namespace {

constexpr std::size_t kMaxColours = 256;

// Colours to table indices, in order of first appearance: open addressing over twice the
// most a table holds.
class ColourTable {
 public:
  static constexpr int kFull = -1;

  ColourTable() { keys_.fill(kEmpty); }

  // The index of `colour`, added if new; kFull when the table has no room for it.
  int IndexOf(uint32_t colour) {
    if (colour == last_colour_) return last_index_;
    std::size_t at = Hash(colour);
    while (keys_[at] != kEmpty && keys_[at] != colour) at = (at + 1) % keys_.size();
    if (keys_[at] == kEmpty) {
      if (colours_.size() == kMaxColours) return kFull;
      keys_[at] = colour;
      values_[at] = static_cast<uint8_t>(colours_.size());
      colours_.push_back(colour);
    }
    last_colour_ = colour;
    last_index_ = values_[at];
    return last_index_;
  }
  std::size_t size() const { return colours_.size(); }
  const std::vector<uint32_t>& colours() const { return colours_; }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;  // no 0x00RRGGBB colour
  static std::size_t Hash(uint32_t colour) { return (colour * 2654435761u) >> 23; }  // 9 bits

  std::array<uint32_t, 2 * kMaxColours> keys_{};
  std::array<uint8_t, 2 * kMaxColours> values_{};
  std::vector<uint32_t> colours_;
  uint32_t last_colour_ = kEmpty;
  int last_index_ = 0;
};

int WriteToMemory(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int code = 0;
    EGifCloseFile(gif, &code);
  }
};

struct ColorMapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

[[noreturn]] void Fail(const GifFileType* gif, const char* what) {
  throw GifEncodeError(std::string(what) + ": " + GifErrorString(gif->Error));
}

struct Area {
  int left, top, width, height;  // top counts from the first row given
};

// The smallest rectangle holding every pixel that differs from what was shown.
Area ChangedArea(const GifImageBlock& image) {
  const int rows = static_cast<int>(image.rows.size());
  if (image.before.empty()) return {0, 0, image.width, rows};
  const std::size_t width = static_cast<std::size_t>(image.width);
  int top = -1, bottom = -1, left = image.width, right = -1;
  for (int y = 0; y < rows; ++y) {
    const uint32_t* now = image.rows[static_cast<std::size_t>(y)].get();
    const uint32_t* before = image.before[static_cast<std::size_t>(y)].get();
    if (now == before || std::memcmp(now, before, width * sizeof(uint32_t)) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int x = 0;
    while (now[x] == before[x]) ++x;
    left = std::min(left, x);
    x = image.width - 1;
    while (now[x] == before[x]) --x;
    right = std::max(right, x);
  }
  if (top < 0) return {0, 0, 1, 1};  // unchanged: one pixel, left as it was
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

std::vector<uint8_t> EncodeGifImage(const GifImageBlock& image) {
  const Area area = ChangedArea(image);
  const std::size_t area_width = static_cast<std::size_t>(area.width);
  const std::size_t count = area_width * static_cast<std::size_t>(area.height);
  std::vector<GifByteType> indices(count);
  // Calls visit(pixel, shown_before, index slot) over the area, row by row.
  auto each_pixel = [&](auto&& visit) {
    GifByteType* out = indices.data();
    for (int y = area.top; y < area.top + area.height; ++y) {
      const uint32_t* now = image.rows[static_cast<std::size_t>(y)].get() + area.left;
      const uint32_t* before = image.before.empty()
                                   ? nullptr
                                   : image.before[static_cast<std::size_t>(y)].get() + area.left;
      for (std::size_t x = 0; x < area_width; ++x)
        visit(now[x], before != nullptr && before[x] == now[x], *out++);
    }
  };
  // The colours drawn, then one index for what stays as it was. When the drawn colours fill
  // the table, the unchanged pixels are drawn too, in their own colours.
  ColourTable table;
  bool any_unchanged = false;
  each_pixel([&](uint32_t pixel, bool unchanged, GifByteType& index) {
    if (unchanged) {
      any_unchanged = true;
      return;
    }
    const int found = table.IndexOf(pixel);
    if (found == ColourTable::kFull) throw GifEncodeError("more than 256 colours in one frame");
    index = static_cast<GifByteType>(found);
  });
  int transparent = NO_TRANSPARENT_COLOR;
  if (any_unchanged) {
    const bool full = table.size() == kMaxColours;
    if (!full) transparent = static_cast<int>(table.size());
    each_pixel([&](uint32_t pixel, bool unchanged, GifByteType& index) {
      if (!unchanged) return;
      const int found = full ? table.IndexOf(pixel) : transparent;
      if (found == ColourTable::kFull) throw GifEncodeError("more than 256 colours in one frame");
      index = static_cast<GifByteType>(found);
    });
  }

  const std::size_t entries = table.size() + (transparent != NO_TRANSPARENT_COLOR ? 1 : 0);
  int table_size = 2;
  while (static_cast<std::size_t>(table_size) < entries) table_size *= 2;
  std::array<GifColorType, kMaxColours> colours{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const uint32_t packed = table.colours()[i];
    colours[i] = {static_cast<GifByteType>(packed >> 16), static_cast<GifByteType>(packed >> 8),
                  static_cast<GifByteType>(packed)};
  }
  const std::unique_ptr<ColorMapObject, ColorMapDeleter> map(
      GifMakeMapObject(table_size, colours.data()));
  if (!map) throw GifEncodeError("out of memory");

  std::vector<uint8_t> bytes;  // outlives `gif`, whose closing adds the file's trailer
  int code = 0;
  const std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, WriteToMemory, &code));
  if (!gif) throw GifEncodeError(GifErrorString(code));

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = image.delay_hundredths;
  control.TransparentColor = transparent;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
      GIF_ERROR)
    Fail(gif.get(), "cannot write a frame");
  if (EGifPutImageDesc(gif.get(), area.left, image.top + area.top, area.width, area.height, false,
                       map.get()) == GIF_ERROR ||
      EGifPutLine(gif.get(), indices.data(), static_cast<int>(count)) == GIF_ERROR)
    Fail(gif.get(), "cannot write a frame");
  std::vector<uint8_t> image_bytes;
  image_bytes.swap(bytes);
  return image_bytes;
}

}  // namespace host
