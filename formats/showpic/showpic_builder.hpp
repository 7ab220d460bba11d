#pragma once
// Writes showpic executables in the exact layout the viewer reads: an MZ header (40h or 200h
// bytes, no relocations), then the ViewerImage: PictureHeader, palette, the viewer's texts,
// tables and variables, a code area, the stack and the picture lines.
//
// A new builder holds a standard image with an empty picture: signature A7CEh, version 1.1,
// dataOffset 12B0h, the creator text, every text and table, activeAdapter FFFFh, the standard
// postal address in VersionText, and the short header. Its code area carries our viewer
// (viewer_code.hpp) from the entry at 952h, so the file shows its picture under DOS; the rest
// of the area is zero.
//
// Pictures go in either as lines in their stored form (SetPicture), as an indexed image that
// the builder turns into the form its depth asks for (SetIndexedPicture), or as raw bytes
// (SetPictureData) for files that are odd on purpose. Every header field can also be set by
// its layout entry or by name, after the picture, to make odd files.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/field_view.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "platform/error.hpp"

namespace formats {

// Palette indices, `width` a row, top row first.
struct IndexedImage {
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> pixels;

  uint8_t at(std::size_t x, std::size_t y) const { return pixels[y * width + x]; }
};

// The stored forms of a picture's lines.
// One byte a pixel: `width` bytes a line.
std::vector<uint8_t> BytePerPixelLines(const IndexedImage& image);
// `planes` plane lines a line, plane 0 first, each (width + 7) / 8 bytes: bit 7 - x % 8 of
// byte x / 8 of plane k is bit k of pixel x.
std::vector<uint8_t> PlanarLines(const IndexedImage& image, int planes);
// One bit a pixel, (width + 7) / 8 bytes a line: bit 7 - x % 8 of byte x / 8 is bit 0 of pixel x.
std::vector<uint8_t> OneBitLines(const IndexedImage& image);

// How the viewer cuts a picture line: `pieces` lines or plane lines of `piece_bytes` each, every
// one run-length coded on its own. Depth 2 to 4: `depth` plane lines of (width + 7) / 8 bytes;
// any other depth: one line of bytesPerLine bytes (none when bytesPerLine is negative).
struct LineShape {
  std::size_t piece_bytes;
  std::size_t pieces;

  std::size_t line_bytes() const { return piece_bytes * pieces; }
};
LineShape LineShapeOf(int16_t depth, uint16_t width, int16_t bytes_per_line);
// The bytesPerLine SetIndexedPicture gives a picture `width` wide at `depth`.
int16_t IndexedBytesPerLine(int16_t depth, uint16_t width);
// The fewest bytes the lines of a `width` x `height` indexed picture can take at `depth`: a
// stored line takes its bytes; a coded one, at least a run (two bytes) for each
// kMaxRunLength bytes of every line or plane line.
std::size_t LeastPictureDataBytes(int16_t depth, uint16_t width, uint16_t height,
                                  uint16_t compression);

enum class MzHeaderForm : uint8_t {
  kShort,  // 40h bytes, relocation table offset 40h
  kLong,   // 200h bytes, relocation table offset 22h, six build-tool bytes at 1Ch
};

struct PictureFormat {
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t bytes_per_line = 0;  // the line length for depth 1 and above 4
  int16_t depth = 8;
  uint16_t compression = showpic::kCompressionRle;
};

// The fixed area 000h-12AFh is read and written through the typed view
// (formats/field_view.hpp); PictureData is kept apart.
class ShowpicBuilder : public FieldView<ModuleBuffer> {
 public:
  // What this builder leaves at 1Ch of the long header ("SPB1.0").
  static constexpr std::array<uint8_t, 6> kToolBytes = {'S', 'P', 'B', '1', '.', '0'};

  ShowpicBuilder();

  // Sets width, height, bytesPerLine, depth and compression, and PictureData from `lines`:
  // `height` lines in their stored form (LineShapeOf gives a line's length), each line or plane
  // line run-length coded here when compression is 2. Throws std::invalid_argument when
  // `lines` does not hold exactly `height` lines, the depth is below 1 or a byte-line picture
  // has a negative bytesPerLine.
  void SetPicture(const PictureFormat& format, std::span<const uint8_t> lines);
  // The image in the form `depth` asks for (1: one bit a pixel; 2-4: planes; above 4: one byte
  // a pixel), with bytesPerLine the length of a line (depth 1, above 4) or of a plane line.
  void SetIndexedPicture(const IndexedImage& image, int16_t depth,
                         uint16_t compression = showpic::kCompressionRle);
  // PictureData exactly as given; the header is left as it is.
  void SetPictureData(std::vector<uint8_t> data) { picture_data_ = std::move(data); }
  std::span<const uint8_t> picture_data() const { return picture_data_; }

  // Up to 256 entries of red, green, blue from entry 0, 8 bits a component.
  void SetPalette(std::span<const uint8_t> rgb);
  // The creator text, NUL-padded to 25 bytes; throws when it is longer.
  void SetCreator(std::string_view text);
  // Rewrites VersionText; the address must have showpic::kPostalAddressChars characters.
  void SetPostalAddress(std::string_view address);
  void SetHeaderForm(MzHeaderForm form) { header_form_ = form; }

  // By name, for tools and tests: "width", "version" with an element index, "creator" with a
  // byte index ... Fails for an unknown name, an index past the field or a value too wide
  // for an element.
  pc::Expected<void> Set(std::string_view name, uint32_t index, uint32_t value);

  // The ViewerImage: the fixed area 000h-12AFh, then PictureData.
  std::vector<uint8_t> Image() const;
  // The executable: MZ header and the image.
  std::vector<uint8_t> Build() const;

 private:
  std::vector<uint8_t> picture_data_;
  MzHeaderForm header_form_ = MzHeaderForm::kShort;
};

}  // namespace formats
