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
  // Every pixel's index in one pass, what stays as it was counting as one more colour: the
  // transparent one. When the colours drawn fill the table, or when the unchanged pixels lie
  // scattered among the changed ones so that leaving them out breaks more runs of one index
  // than it makes (LZW codes runs), they are drawn too, in their own colours.
  constexpr uint32_t kUnchanged = 0x01000000;  // no 0x00RRGGBB colour
  GifColourTable table;
  std::size_t runs = 0, opaque_runs = 0;  // runs of one index with transparency, and without
  auto index_pixels = [&](bool transparency) {
    GifByteType* out = indices.data();
    uint32_t last = kUnchanged ^ 1, last_colour = kUnchanged ^ 1;  // neither is any pixel
    for (int y = area.top; y < area.top + area.height; ++y, out += area_width) {
      const uint32_t* now = image.rows[static_cast<std::size_t>(y)].get() + area.left;
      const uint32_t* before = transparency && !image.before.empty()
                                   ? image.before[static_cast<std::size_t>(y)].get() + area.left
                                   : nullptr;
      for (std::size_t x = 0; x < area_width; ++x) {
        const uint32_t colour = now[x];
        const uint32_t key = before != nullptr && before[x] == colour ? kUnchanged : colour;
        runs += key != last ? 1 : 0;
        opaque_runs += colour != last_colour ? 1 : 0;
        last = key;
        last_colour = colour;
        const int index = table.IndexOf(key);
        if (index == GifColourTable::kNone) return false;
        out[x] = static_cast<GifByteType>(index);
      }
    }
    return true;
  };
  if (!index_pixels(true) || opaque_runs < runs) {
    table = GifColourTable();
    if (!index_pixels(false)) throw GifEncodeError("more than 256 colours in one frame");
  }
  const int unchanged_index = table.Find(kUnchanged);
  int transparent =
      unchanged_index == GifColourTable::kNone ? NO_TRANSPARENT_COLOR : unchanged_index;

  const int local_size = GifTableSize(table.size());
  // The global table serves when it holds every colour drawn (and a free index if one is
  // needed) with at most one bit more a pixel: the codes grow to 12 bits within the first
  // few thousand pixels anyway, and the image saves its own table.
  bool use_global = global != nullptr && global->size <= 2 * local_size &&
                    (transparent == NO_TRANSPARENT_COLOR || global->transparent >= 0);
  std::array<GifByteType, kMaxColours> to_global{};
  for (std::size_t i = 0; use_global && i < table.size(); ++i) {
    const int index = static_cast<int>(i) == transparent ? global->transparent
                                                         : global->colours.Find(table.colours()[i]);
    use_global = index != GifColourTable::kNone;
    to_global[i] = static_cast<GifByteType>(index);
  }
  std::unique_ptr<ColorMapObject, ColorMapDeleter> map;
  if (use_global) {
    for (GifByteType& index : indices) index = to_global[index];
    if (transparent != NO_TRANSPARENT_COLOR) transparent = global->transparent;
  } else {
    map = MakeColorMap(table.colours(), local_size);  // the unchanged entry shows black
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
  for (const uint32_t colour : table.colours())
    if (colour != kUnchanged) encoded.colours.push_back(colour);
  return encoded;
}

std::vector<uint8_t> EncodeGifFileStart(int width, int height, const GifGlobalTable* global) {
  std::vector<uint8_t> bytes;  // outlives `gif`, whose closing adds the file's trailer
  int code = 0;
  const std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, WriteToMemory, &code));
  if (!gif) throw GifEncodeError(GifErrorString(code));
  EGifSetGifVersion(gif.get(), true);
  std::unique_ptr<ColorMapObject, ColorMapDeleter> map;
  if (global != nullptr) map = MakeColorMap(global->colours.colours(), global->size);
  if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) == GIF_ERROR)
    Fail(gif.get(), "cannot write the header");
  // Loop forever.
  static const char kApplication[] = "NETSCAPE2.0";
  const GifByteType loop[3] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif.get(), 11, kApplication) == GIF_ERROR ||
      EGifPutExtensionBlock(gif.get(), 3, loop) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif.get()) == GIF_ERROR)
    Fail(gif.get(), "cannot write the header");
  std::vector<uint8_t> start;
  start.swap(bytes);
  return start;
}

std::vector<uint8_t> EncodeGifFileEnd() {
  std::vector<uint8_t> bytes;
  int code = 0;
  GifFileType* gif = EGifOpen(&bytes, WriteToMemory, &code);
  if (gif == nullptr) throw GifEncodeError(GifErrorString(code));
  if (EGifCloseFile(gif, &code) == GIF_ERROR) throw GifEncodeError(GifErrorString(code));
  return bytes;
}

}  // namespace host
