#pragma once
// Showpic pictures to and from PCX files, so that third-party tools (netpbm's pcxtoppm and
// ppmtopcx, image editors) can read and make the same pictures.
//
// The two formats share their line forms: one byte a pixel, or planes of one bit a pixel with
// bit 7 - x % 8 of byte x / 8 of plane k as bit k of pixel x, and the same run-length codes.
// A PCX line is padded to an even byte count; a showpic line is not, so the padding goes in
// and out here.
//
// Showpic to PCX: depth above 4 gives 8 bits in one plane with the 256-colour palette after
// the data; depth 2 to 4 gives that many planes of one bit with palette entries 0-15 in the
// header; depth 1 gives one plane of one bit, black and white. The lines are read one after
// the other from 12B0h, decoded as the viewer decodes them (runs cut at the end of each line
// or plane line, a C0h code standing for nothing); bytes missing at the end read as zero.
// The viewer's 16-bit source offset also wraps a line that passes 64 KiB of its segment; that
// happens only in files made to show it, and this reading leaves it out (the picture extract
// follows it).
//
// PCX readers take a 16-colour header palette of nothing but zeros as none given and use
// their default colours, so a planar picture whose entries 0-15 are all black reads that way.
// Coming back, planar files keep their header palette as it is, all black too, so that such a
// picture returns as it went out; only packed pixels take the standard palette for it.

#include <cstdint>
#include <span>
#include <vector>

#include "formats/showpic/pcx_decode.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "platform/error.hpp"

namespace formats {

// `showpic_file` is a whole showpic executable. Fails naming the problem for a file that is
// no MZ executable, is too short for the viewer's image, or has a width or height of 0 or
// above kMaxPcxSide, a depth below 1, or a negative bytesPerLine for depth 1 or above 4. When
// `data_ended_early` is given, it tells whether the picture data ended before the lines did
// (the PCX then carries zeros there).
pc::Expected<std::vector<uint8_t>> ShowpicToPcx(std::span<const uint8_t> showpic_file,
                                                bool* data_ended_early = nullptr);

// A depth that follows the PCX: the PalettePicture's own (pcx_decode.hpp).
inline constexpr int16_t kDepthFromPcx = 0;

// Fails naming the depth unless it is 1, 2, 3, 4, 8 or kDepthFromPcx.
pc::Expected<void> CheckPcxDepth(int16_t depth);

// A showpic picture of `depth` (1, 2, 3, 4 or 8, or kDepthFromPcx); every pixel must fit it.
// Depth 1 is black and white: pixel 0 black unless colour 0 is the lighter of the first two,
// in which case the bits are inverted. The picture is run-length coded; the palette takes the
// picture's colours (depth 8: all of them; depth 2 to 4: entries 0-15; depth 1: black and
// white), zeros where it has none. Fails naming the depth, or the first pixel that does not
// fit it.
pc::Expected<ShowpicBuilder> PaletteToShowpic(const PalettePicture& picture,
                                              int16_t depth = kDepthFromPcx);

// DecodePcx, then PaletteToShowpic. Fails as they do, and for 24-bit colour, whose colours
// need a palette chosen first.
pc::Expected<ShowpicBuilder> PcxToShowpic(std::span<const uint8_t> pcx,
                                          int16_t depth = kDepthFromPcx);

}  // namespace formats
