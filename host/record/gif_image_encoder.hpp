#pragma once
// One image of an animated GIF encoded on its own, into the bytes that go into the file for
// it (graphics control, image descriptor, colour table, compressed pixels): the images of a
// run can be encoded side by side and written in order. Only the rectangle that changed is
// stored, the pixels in it that the file already shows transparent, so that long runs of one
// index compress well; the colour table holds the colours drawn, with the fewest bits that
// fit them. These run in the module pcanimation.so (animation_encoders.hpp), beside giflib.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/record/gif_colour_table.hpp"

struct ColorMapObject;

namespace host {

struct GifEncodeError : std::runtime_error {
  explicit GifEncodeError(const std::string& message) : std::runtime_error(message) {}
};

// One canvas row as 0x00RRGGBB pixels, never changed once made: canvases and images share
// the rows they have in common.
using RgbRow = std::shared_ptr<const uint32_t[]>;

struct GifImageBlock {
  int width = 0;  // of the canvas: the pixels in a row
  int top = 0;    // the canvas row of rows[0]
  int delay_hundredths = 0;
  std::vector<RgbRow> rows;  // the picture to show, from `top` down
  // What the file shows there so far, row for row; empty for the first image, which stores
  // every row given, whole and opaque.
  std::vector<RgbRow> before;
};

// The file's global colour table, which images whose colours it holds use instead of their
// own.
struct GifGlobalTable {
  GifColourTable colours;
  int size = 2;          // entries, a power of two
  int transparent = -1;  // a free entry, or -1
};

struct EncodedGifImage {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> colours;  // the colours drawn, as the image's own table holds them
};

// The bytes of `image` for a file whose images are drawn over one another (no disposal); an
// image that changes nothing is one transparent pixel. Throws GifEncodeError when the image
// holds more than 256 colours or giflib fails.
EncodedGifImage EncodeGifImage(const GifImageBlock& image, const GifGlobalTable* global);

// What the file starts with: the header, the screen descriptor of a `width` x `height`
// canvas with `global` as its colour table (null for none), and the loop forever. Throws
// GifEncodeError when giflib fails.
std::vector<uint8_t> EncodeGifFileStart(int width, int height, const GifGlobalTable* global);
// What the file ends with, after the last image.
std::vector<uint8_t> EncodeGifFileEnd();

struct ColorMapDeleter {
  void operator()(ColorMapObject* map) const;
};
// A giflib colour map of `size` entries (a power of two), `colours` first, then black.
std::unique_ptr<ColorMapObject, ColorMapDeleter> MakeColorMap(std::span<const uint32_t> colours,
                                                              int size);

}  // namespace host
