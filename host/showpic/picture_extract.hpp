#pragma once
// `showpic --extract`: the picture a showpic image carries, decoded at its own width x height
// without running the viewer, and without the clipping that a screen applies.
//
// The lines are read as the viewer reads them: from 12B0h (where start-up puts the data,
// whatever dataOffset stores), each line starting where the viewer's normalised source pointer
// puts it (sourceAdvance bytes after the one before, 16 bits wide), every byte of a line at a
// 16-bit offset of the line's segment. Stored lines advance by bytesPerLine (depth 1, above 4)
// or by depth plane lines of (width + 7) / 8 bytes; coded lines by the code bytes they
// consumed. Coded lines and plane lines are decoded on their own: a run passing the end is cut
// there, a C0h code (count 0) consumes its two bytes and stands for nothing, and, as in the
// viewer, a line or plane line whose codes run on past twice its length is cut there.
//
// Colours: one byte a pixel (depth above 4), the 256 stored palette entries at their full
// 8 bits; planes (depth 2 to 4), entries 0-15; one bit (depth 1), index 0 black, 1 white.

#include <cstdint>
#include <span>
#include <string>

#include "host/record/output_image.hpp"
#include "platform/error.hpp"

namespace host {

// Pictures wider or taller than this are refused, so that a hostile header cannot make the
// extract allocate gigabytes.
inline constexpr int kMaxExtractSide = 16384;

struct ExtractResult {
  IndexedImage image;
  // The picture data ended before the lines did: the missing bytes read as zero, as the
  // viewer reads the free memory after the image. The image is still complete.
  bool data_ended_early = false;
  // What was unusual, in words for a warning ("" when nothing was); names the line.
  std::string note;
};

// `load_module` is the showpic image, from its first byte (the MZ load module). The error
// names the field, its value and the limit when the picture cannot be extracted: an image
// shorter than the area before its lines, a width or height of 0 or above kMaxExtractSide, a
// depth below 1 (the viewer would draw it as four planes; an error says more than a picture
// made up that way), or a negative bytesPerLine for a picture of depth 1 or above 4.
pc::Expected<ExtractResult> ExtractPicture(std::span<const uint8_t> load_module);

}  // namespace host
