#include "host/record/gif_image_encoder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>

namespace host {
namespace {

constexpr std::size_t kMaxColours = GifColourTable::kMaxColours;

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

}  // namespace

void ColorMapDeleter::operator()(ColorMapObject* map) const {
  GifFreeMapObject(map);
}

std::unique_ptr<ColorMapObject, ColorMapDeleter> MakeColorMap(std::span<const uint32_t> colours,
                                                              int size) {
  std::array<GifColorType, kMaxColours> entries{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    entries[i] = {static_cast<GifByteType>(colours[i] >> 16),
                  static_cast<GifByteType>(colours[i] >> 8), static_cast<GifByteType>(colours[i])};
  std::unique_ptr<ColorMapObject, ColorMapDeleter> map(GifMakeMapObject(size, entries.data()));
  if (!map) throw GifEncodeError("out of memory");
  return map;
}

namespace {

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

EncodedGifImage EncodeGifImage(const GifImageBlock& image, const GifGlobalTable* global) {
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
  GifColourTable table;
  bool any_unchanged = false;
  each_pixel([&](uint32_t pixel, bool unchanged, GifByteType& index) {
    if (unchanged) {
      any_unchanged = true;
      return;
    }
    const int found = table.IndexOf(pixel);
    if (found == GifColourTable::kNone) throw GifEncodeError("more than 256 colours in one frame");
    index = static_cast<GifByteType>(found);
  });
  int transparent = NO_TRANSPARENT_COLOR;
  if (any_unchanged) {
    const bool full = table.size() == kMaxColours;
    if (!full) transparent = static_cast<int>(table.size());
    each_pixel([&](uint32_t pixel, bool unchanged, GifByteType& index) {
      if (!unchanged) return;
      const int found = full ? table.IndexOf(pixel) : transparent;
      if (found == GifColourTable::kNone)
        throw GifEncodeError("more than 256 colours in one frame");
      index = static_cast<GifByteType>(found);
    });
  }

  const std::size_t entries = table.size() + (transparent != NO_TRANSPARENT_COLOR ? 1 : 0);
  const int local_size = GifTableSize(entries);
  // The global table serves when it holds every colour drawn (and a free index if one is
  // needed) with at most one bit more a pixel: the codes grow to 12 bits within the first
  // few thousand pixels anyway, and the image saves its own table.
  bool use_global = global != nullptr && global->size <= 2 * local_size &&
                    (transparent == NO_TRANSPARENT_COLOR || global->transparent >= 0);
  std::array<GifByteType, kMaxColours> to_global{};
  for (std::size_t i = 0; use_global && i < table.size(); ++i) {
    const int index = global->colours.Find(table.colours()[i]);
    use_global = index != GifColourTable::kNone;
    to_global[i] = static_cast<GifByteType>(index);
  }
  std::unique_ptr<ColorMapObject, ColorMapDeleter> map;
  if (use_global) {
    for (GifByteType& index : indices)
      index = static_cast<int>(index) == transparent ? static_cast<GifByteType>(global->transparent)
                                                     : to_global[index];
    if (transparent != NO_TRANSPARENT_COLOR) transparent = global->transparent;
  } else {
    map = MakeColorMap(table.colours(), local_size);
  }

  std::vector<uint8_t> bytes;  // outlives `gif`, whose closing adds the file's trailer
  int code = 0;
  const std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, WriteToMemory, &code));
  if (!gif) throw GifEncodeError(GifErrorString(code));
  if (use_global) {
    // giflib sizes the codes of an image without a table of its own by the file's table,
    // which goes into a screen descriptor here; that header is not part of the image.
    const auto global_map = MakeColorMap(global->colours.colours(), global->size);
    if (EGifPutScreenDesc(gif.get(), 1, 1, 8, 0, global_map.get()) == GIF_ERROR)
      Fail(gif.get(), "cannot write a frame");
    bytes.clear();
  }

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
  EncodedGifImage encoded;
  encoded.bytes.swap(bytes);
  encoded.colours = table.colours();
  return encoded;
}

}  // namespace host
