/*
 * Assembles a showpic program from a fixed part and a picture. The constructor lays out the fixed
 * part, which ends where the picture data begin, and the setters then overwrite fields in it. An
 * indexed image is turned into byte, bit or plane lines and goes on to SetPicture, which writes
 * the header fields and keeps the lines, coded or as given, apart from the fixed part. Image joins
 * the two, and Build adds the MZ header. The palette is set on its own: no picture setter touches
 * it.
 */
#include "formats/showpic/showpic_builder.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "formats/mz_writer.hpp"
#include "formats/showpic/line_coding.hpp"
#include "formats/showpic/viewer_code.hpp"

namespace formats {

namespace f = showpic::field;

namespace {

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::size_t PlaneLineBytes(uint16_t width) {
  return (std::size_t{width} + 7) / 8;
}

}  // namespace

// Needs at least width x height pixels and leaves out those beyond; SetIndexedPicture asks for
// exactly that many first.
std::vector<uint8_t> BytePerPixelLines(const IndexedImage& image) {
  return std::vector<uint8_t>(image.pixels.begin(),
                              image.pixels.begin() + std::size_t{image.width} * image.height);
}

std::vector<uint8_t> PlanarLines(const IndexedImage& image, int planes) {
  const std::size_t plane_bytes = PlaneLineBytes(image.width);
  const std::size_t line_bytes = plane_bytes * static_cast<std::size_t>(planes);
  std::vector<uint8_t> lines(line_bytes * image.height, 0);
  for (std::size_t y = 0; y < image.height; ++y)
    for (std::size_t x = 0; x < image.width; ++x)
      for (int k = 0; k < planes; ++k)
        if ((image.at(x, y) >> k) & 1)
          lines[y * line_bytes + static_cast<std::size_t>(k) * plane_bytes + x / 8] |=
              static_cast<uint8_t>(0x80 >> (x % 8));
  return lines;
}

// Bit 0 alone decides: index 2 comes out as 0, index 3 as 1.
std::vector<uint8_t> OneBitLines(const IndexedImage& image) {
  return PlanarLines(image, 1);
}

// Plane lines come from the width alone; elsewhere a negative length counts as 0, so that it
// cannot become a huge size_t.
LineShape LineShapeOf(int16_t depth, uint16_t width, int16_t bytes_per_line) {
  if (depth >= 2 && depth <= 4) return {PlaneLineBytes(width), static_cast<std::size_t>(depth)};
  return {static_cast<std::size_t>(std::max<int16_t>(bytes_per_line, 0)), 1};
}

// At a byte a pixel a width above 32767 turns negative here, and SetPicture then refuses it.
int16_t IndexedBytesPerLine(int16_t depth, uint16_t width) {
  return static_cast<int16_t>(depth >= 1 && depth <= 4 ? PlaneLineBytes(width) : width);
}

std::size_t LeastPictureDataBytes(int16_t depth, uint16_t width, uint16_t height,
                                  uint16_t compression) {
  const LineShape shape = LineShapeOf(depth, width, IndexedBytesPerLine(depth, width));
  // Coded lines count two bytes a run code and as many codes as full runs need, rounded up for
  // each piece because each is coded on its own: one byte more than kMaxRunLength takes two codes,
  // 4 bytes.
  const std::size_t piece_bytes =
      compression == showpic::kCompressionRle
          ? 2 * ((shape.piece_bytes + kMaxRunLength - 1) / kMaxRunLength)
          : shape.piece_bytes;
  return piece_bytes * shape.pieces * height;
}

ShowpicBuilder::ShowpicBuilder() : FieldView(ModuleBuffer(showpic::kPictureDataOffset)) {
  SetBytes(f::kEntryJump, showpic::kEntryJumpBytes);
  SetWord(f::kSignature, showpic::kStandardSignature);
  SetWord(f::kVersion, showpic::kStandardVersion[0], 0);
  SetWord(f::kVersion, showpic::kStandardVersion[1], 1);
  SetWord(f::kDataOffset, showpic::kPictureDataOffset);
  SetCreator(showpic::kCreatorText);
  SetBytes(f::kNoAdapterMessage, AsBytes(showpic::kNoAdapterMessage));
  SetBytes(f::kWrongAdapterMessage, AsBytes(showpic::kWrongAdapterMessage));
  SetBytes(f::kHelpText, AsBytes(showpic::kHelpText));
  SetWord(f::kActiveAdapter, showpic::kStoredActiveAdapter);
  SetBytes(f::kHerculesTextCrtc, showpic::kHerculesTextCrtc);
  SetBytes(f::kHerculesGraphicsCrtc, showpic::kHerculesGraphicsCrtc);
  SetBytes(f::kOptionTable, AsBytes(showpic::kOptionTable));
  SetPostalAddress(showpic::kStandardPostalAddress);
  SetBytes(f::kCode, showpic::ViewerCode());
}

// All checks come before the first write, so a picture they refuse leaves the builder as it was.
// The lines are given uncoded whatever the compression.
void ShowpicBuilder::SetPicture(const PictureFormat& format, std::span<const uint8_t> lines) {
  if (format.depth < 1) throw std::invalid_argument("a picture's depth is 1 or more");
  if (format.bytes_per_line < 0 && !(format.depth >= 2 && format.depth <= 4))
    throw std::invalid_argument("bytesPerLine is negative");
  const LineShape shape = LineShapeOf(format.depth, format.width, format.bytes_per_line);
  if (lines.size() != shape.line_bytes() * format.height)
    throw std::invalid_argument("picture lines: " + std::to_string(lines.size()) +
                                " bytes given, " + std::to_string(format.height) + " lines of " +
                                std::to_string(shape.line_bytes()) + " bytes expected");
  SetWord(f::kWidth, format.width);
  SetWord(f::kHeight, format.height);
  SetWord(f::kBytesPerLine, static_cast<uint16_t>(format.bytes_per_line));
  SetWord(f::kDepth, static_cast<uint16_t>(format.depth));
  SetWord(f::kCompression, format.compression);
  if (format.compression == showpic::kCompressionRle) {
    // Coding goes by piece, so that no run crosses from one plane line into the next, where the
    // decoder would cut it.
    picture_data_ = EncodeRleLines(lines, shape.piece_bytes);
  } else {
    picture_data_.assign(lines.begin(), lines.end());
  }
}

void ShowpicBuilder::SetIndexedPicture(const IndexedImage& image, int16_t depth,
                                       uint16_t compression) {
  if (image.pixels.size() != std::size_t{image.width} * image.height)
    throw std::invalid_argument("indexed image: pixel count is not width x height");
  PictureFormat format{image.width, image.height, 0, depth, compression};
  std::vector<uint8_t> lines;
  format.bytes_per_line = IndexedBytesPerLine(depth, image.width);
  if (depth == 1) {
    lines = OneBitLines(image);
  } else if (depth >= 2 && depth <= 4) {
    lines = PlanarLines(image, depth);
  } else {
    // A depth below 1 also comes here; SetPicture refuses it.
    lines = BytePerPixelLines(image);
  }
  SetPicture(format, lines);
}

void ShowpicBuilder::SetPalette(std::span<const uint8_t> rgb) {
  if (rgb.size() > f::kPalette.size_bytes())
    throw std::invalid_argument("a palette holds at most 256 entries");
  SetBytes(f::kPalette, rgb);
}

void ShowpicBuilder::SetCreator(std::string_view text) {
  if (text.size() > f::kCreator.size_bytes())
    throw std::invalid_argument("the creator text holds at most 25 characters");
  auto creator = Bytes(f::kCreator);
  // Cleared first, so that a shorter text leaves nothing of an earlier one.
  std::fill(creator.begin(), creator.end(), 0);
  SetBytes(f::kCreator, AsBytes(text));
}

void ShowpicBuilder::SetPostalAddress(std::string_view address) {
  if (address.size() != showpic::kPostalAddressChars)
    throw std::invalid_argument("the postal address must have " +
                                std::to_string(showpic::kPostalAddressChars) + " characters");
  SetBytes(f::kVersionText, AsBytes(showpic::VersionTextFor(address)));
}

// Writes the one field; picture lines already kept are not recoded to match a changed width, depth
// or compression.
pc::Expected<void> ShowpicBuilder::Set(std::string_view name, uint32_t index, uint32_t value) {
  const showpic::Field* fld = showpic::FindField(name);
  if (fld == nullptr) return pc::Fail("no field is called " + std::string(name));
  return SetElement(*fld, index, value);
}

std::vector<uint8_t> ShowpicBuilder::Image() const {
  std::vector<uint8_t> image = store().bytes();
  image.insert(image.end(), picture_data_.begin(), picture_data_.end());
  return image;
}

std::vector<uint8_t> ShowpicBuilder::Build() const {
  MzLayout layout;
  if (header_form_ == MzHeaderForm::kShort) {
    layout.header_paragraphs = showpic::kShortHeaderParagraphs;
    layout.relocation_table_offset = showpic::kShortHeaderRelocationOffset;
  } else {
    layout.header_paragraphs = showpic::kLongHeaderParagraphs;
    layout.relocation_table_offset = showpic::kLongHeaderRelocationOffset;
    layout.tool_bytes.assign(kToolBytes.begin(), kToolBytes.end());
  }
  // No memory beyond the image's is demanded, but FFFFh asks DOS for the largest block it has.
  layout.min_extra_paragraphs = 0;
  layout.max_extra_paragraphs = 0xFFFF;
  layout.initial_ss = showpic::kStackSegment;
  layout.initial_sp = showpic::kStackPointer;
  layout.initial_cs = 0;
  layout.initial_ip = 0;
  return WriteMzExecutable(layout, Image());
}

}  // namespace formats
