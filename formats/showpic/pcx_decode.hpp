#pragma once
// PCX files read into the picture they hold: palette pictures with their colours, or red,
// green and blue, so that a tool can bring the second kind down to a palette of its choosing.
//
// Forms read: 8 bits in one plane with the 256-colour palette after the data; 1 bit in 1 to 4
// planes (bit 7 - x % 8 of byte x / 8 of plane k is bit k of pixel x); packed pixels of 2 or 4
// bits in one plane, the leftmost pixel in the high bits of its byte (the CGA's 320 x 200
// four-colour picture among them); and 24-bit colour, 8 bits in 3 planes: red, green, blue.
// Each line of each plane is bytesPerLine bytes, the whole run-length coded as one stream.
//
// Palettes of the forms other than 8 bits in one plane come from the 16 entries in the
// header. Those of packed pixels are read as netpbm's pcxtoppm reads them: as red, green and
// blue (whatever CGA registers a painting program kept there), and as no palette, so the
// standard one below in their place, when they are all black (none given) for 4 bits a
// pixel, or when entries 0-7 are all one colour for 2 bits.

#include <array>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "formats/showpic/showpic_builder.hpp"
#include "platform/error.hpp"

namespace formats {

// The widest and tallest picture either direction converts.
inline constexpr int kMaxPcxSide = 16384;

// What packed pixels show when their header palette is no palette: black, white, then the
// CGA's colours from green on (red, green, blue an entry).
inline constexpr std::array<uint8_t, 48> kPcxStandardPalette = {
    0,  0,   0,   255, 255, 255, 0,   170, 0,  0,   170, 170, 170, 0,   0,   170,
    0,  170, 170, 170, 0,   170, 170, 170, 85, 85,  85,  85,  85,  255, 85,  255,
    85, 85,  255, 255, 255, 85,  85,  255, 85, 255, 255, 255, 85,  255, 255, 255};

// Palette indices and their colours.
struct PalettePicture {
  IndexedImage image;
  // Red, green, blue an entry: 256 entries after 8 bits in one plane, the header's 16 (or the
  // standard ones) otherwise. Entries an index does not reach may be missing.
  std::vector<uint8_t> palette;
  // The showpic depth that shows every colour the form holds: 8 for 8 bits, the planes' count
  // for 1 bit in 2 to 4, the bits for packed pixels; one bit in one plane gives 1 when its
  // two colours are black and white (or the header palette is empty), else 4.
  int16_t depth = 8;
};

// Red, green, blue a pixel, `width` pixels a row, top row first.
struct RgbPicture {
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

using PcxPicture = std::variant<PalettePicture, RgbPicture>;

// Fails naming what the file is when it is no PCX file, is of no form above, is not 1 to
// kMaxPcxSide pixels a side, has fewer bytes a line than its width needs, or its data (or the
// 256-colour palette) end early.
pc::Expected<PcxPicture> DecodePcx(std::span<const uint8_t> file);

}  // namespace formats
