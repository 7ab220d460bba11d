#pragma once
// One image of an animated GIF encoded on its own, into the bytes that go into the file for
// it (graphics control, image descriptor, colour table, compressed pixels): the images of a
// run can be encoded side by side and written in order. The pixels the file already shows
// become transparent, so that only the change is drawn and long runs of one index compress
// well; the colour table holds the colours drawn, with the fewest bits that fit them.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

struct GifEncodeError : std::runtime_error {
  explicit GifEncodeError(const std::string& message) : std::runtime_error(message) {}
};

struct GifImageBlock {
  int left = 0, top = 0, width = 0, height = 0;  // on the canvas
  int delay_hundredths = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, width x height, row by row
  // What the file shows there so far, the same way; empty when no pixel may be left
  // transparent (the first image).
  std::vector<uint32_t> before;
};

// The bytes of `image` for a file whose images are drawn over one another (no disposal).
// Throws GifEncodeError when the image holds more than 256 colours or giflib fails.
std::vector<uint8_t> EncodeGifImage(const GifImageBlock& image);

}  // namespace host
