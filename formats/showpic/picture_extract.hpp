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
// The lines come out one at a time, so that the memory a picture takes does not grow with its
// size: a 16384 x 16384 picture is 256 MiB at a byte a pixel.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/error.hpp"
#include "platform/video/frame.hpp"

namespace formats {

// Pictures wider or taller than this are refused, so that a hostile header cannot keep an
// extract busy for minutes (65535 x 65535 is 4 G pixels).
inline constexpr int kMaxExtractSide = 16384;

// What the header gives, before any line is read.
struct PictureForm {
  int width = 0, height = 0;
  // One byte a pixel (depth above 4), the 256 stored palette entries at their full 8 bits;
  // planes (depth 2 to 4), entries 0-15; one bit (depth 1), index 0 black, 1 white. The rest
  // are black.
  std::array<pc::Rgb, 256> colours{};
  // The most a pixel of this form can be: 1, 2^depth - 1 for planes, else 255.
  int highest_possible_index = 0;
};

struct ExtractResult {
  // The picture data ended before the lines did: the missing bytes read as zero, as the
  // viewer reads the free memory after the image. Every line still came out.
  bool data_ended_early = false;
  // What was unusual, in words for a warning ("" when nothing was); names the line.
  std::string note;
};

// Takes one decoded line, `width` palette indices that last only for the call; false stops
// the decoding there.
using RowSink = std::function<bool(std::span<const uint8_t> row)>;

class PictureExtract {
 public:
  // `load_module` is the showpic image, from its first byte (the MZ load module); it must
  // outlive the extract. The error names the field, its value and the limit when the picture
  // cannot be extracted: an image shorter than the area before its lines, a width or height
  // of 0 or above kMaxExtractSide, a depth below 1 (the viewer would draw it as four planes;
  // an error says more than a picture made up that way), or a negative bytesPerLine for a
  // picture of depth 1 or above 4.
  static pc::Expected<PictureExtract> Open(std::span<const uint8_t> load_module);

  const PictureForm& form() const { return form_; }

  // Every line, top first, into `on_row`. Each call reads the lines afresh. When `on_row`
  // stops it, the result speaks of the lines decoded up to there.
  ExtractResult Decode(const RowSink& on_row) const;

  // Whether the picture data end before the lines do (ExtractResult::data_ended_early), from
  // a pass that reads the lines' bytes and codes but makes no pixels.
  bool DataEndEarly() const;

  // The highest palette index in the picture, from a pass that keeps no line. It ends early
  // once a pixel holds the highest possible index, or once the rest of the lines lie wholly
  // past the image's end (zero bytes make pixels of 0 in every form).
  uint8_t HighestIndex() const;

  // How the lines lie in the image.
  struct Layout {
    int16_t depth;
    int planes;           // plane lines a line: 1 for depth 1 and above 4
    uint16_t line_bytes;  // bytes of a line or plane line (lineBytes)
    uint16_t stored_advance;
    bool coded;
  };

 private:
  PictureExtract(std::span<const uint8_t> image, const Layout& layout, const PictureForm& form)
      : image_(image), layout_(layout), form_(form) {}

  std::span<const uint8_t> image_;
  Layout layout_;
  PictureForm form_;
};

}  // namespace formats
