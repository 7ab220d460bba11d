#include "formats/showpic/showpic_builder.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "formats/mz_writer.hpp"
#include "formats/showpic/line_coding.hpp"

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

std::vector<uint8_t> OneBitLines(const IndexedImage& image) {
  return PlanarLines(image, 1);
}

LineShape LineShapeOf(int16_t depth, uint16_t width, int16_t bytes_per_line) {
  if (depth >= 2 && depth <= 4) return {PlaneLineBytes(width), static_cast<std::size_t>(depth)};
  return {static_cast<std::size_t>(std::max<int16_t>(bytes_per_line, 0)), 1};
}

ShowpicBuilder::ShowpicBuilder() : fixed_(showpic::kPictureDataOffset, 0) {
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
  SetBytes(f::kCode, DosMessageStub(showpic::kEntryOffset, AsBytes(kStubMessage)));
}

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
  if (depth == 1) {
    lines = OneBitLines(image);
    format.bytes_per_line = static_cast<int16_t>(PlaneLineBytes(image.width));
  } else if (depth >= 2 && depth <= 4) {
    lines = PlanarLines(image, depth);
    format.bytes_per_line = static_cast<int16_t>(PlaneLineBytes(image.width));
  } else {
    lines = BytePerPixelLines(image);
    format.bytes_per_line = static_cast<int16_t>(image.width);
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
  std::fill(creator.begin(), creator.end(), 0);
  SetBytes(f::kCreator, AsBytes(text));
}

void ShowpicBuilder::SetPostalAddress(std::string_view address) {
  if (address.size() != showpic::kPostalAddressChars)
    throw std::invalid_argument("the postal address must have " +
                                std::to_string(showpic::kPostalAddressChars) + " characters");
  SetBytes(f::kVersionText, AsBytes(showpic::VersionTextFor(address)));
}

std::span<uint8_t> ShowpicBuilder::Bytes(const showpic::Field& fld) {
  return std::span<uint8_t>(fixed_).subspan(fld.offset, fld.size_bytes());
}

std::span<const uint8_t> ShowpicBuilder::Bytes(const showpic::Field& fld) const {
  return std::span<const uint8_t>(fixed_).subspan(fld.offset, fld.size_bytes());
}

void ShowpicBuilder::SetByte(const showpic::Field& fld, uint8_t value, uint32_t index) {
  Bytes(fld)[index * fld.element_bytes] = value;
}

void ShowpicBuilder::SetWord(const showpic::Field& fld, uint16_t value, uint32_t index) {
  auto bytes = Bytes(fld);
  bytes[2 * index] = static_cast<uint8_t>(value);
  bytes[2 * index + 1] = static_cast<uint8_t>(value >> 8);
}

void ShowpicBuilder::SetBytes(const showpic::Field& fld, std::span<const uint8_t> bytes,
                              uint32_t first) {
  auto target = Bytes(fld).subspan(first, bytes.size());
  std::copy(bytes.begin(), bytes.end(), target.begin());
}

uint8_t ShowpicBuilder::Byte(const showpic::Field& fld, uint32_t index) const {
  return Bytes(fld)[index * fld.element_bytes];
}

uint16_t ShowpicBuilder::Word(const showpic::Field& fld, uint32_t index) const {
  const auto bytes = Bytes(fld);
  return static_cast<uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

std::optional<std::string> ShowpicBuilder::Set(std::string_view name, uint32_t index,
                                               uint32_t value) {
  const showpic::Field* fld = showpic::FindField(name);
  if (fld == nullptr) return "no field is called " + std::string(name);
  if (index >= fld->count)
    return std::string(name) + " has " + std::to_string(fld->count) + " elements; index " +
           std::to_string(index) + " is past its end";
  const uint32_t limit = fld->element_bytes == 1 ? 0xFF : 0xFFFF;
  if (value > limit)
    return std::string(name) + " holds values up to " + std::to_string(limit) + "; " +
           std::to_string(value) + " is too wide";
  if (fld->element_bytes == 1) {
    SetByte(*fld, static_cast<uint8_t>(value), index);
  } else {
    SetWord(*fld, static_cast<uint16_t>(value), index);
  }
  return std::nullopt;
}

std::vector<uint8_t> ShowpicBuilder::Image() const {
  std::vector<uint8_t> image = fixed_;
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
  layout.min_extra_paragraphs = 0;
  layout.max_extra_paragraphs = 0xFFFF;
  layout.initial_ss = showpic::kStackSegment;
  layout.initial_sp = showpic::kStackPointer;
  layout.initial_cs = 0;
  layout.initial_ip = 0;
  return WriteMzExecutable(layout, Image());
}

}  // namespace formats
