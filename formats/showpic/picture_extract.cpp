#include "formats/showpic/picture_extract.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "formats/showpic/line_coding.hpp"
#include "formats/showpic/picture_header.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "platform/video/highest_index.hpp"

namespace formats {

namespace {

namespace f = showpic::field;
using Layout = PictureExtract::Layout;

// The picture data as the viewer's source pointer sees them: a byte at a 16-bit offset of a
// segment, the segment given as its distance from the image start. Past the image end every
// byte reads as zero, and that is remembered.
class Source {
 public:
  explicit Source(std::span<const uint8_t> image) : image_(image) {}

  uint8_t At(uint64_t segment_base, uint16_t offset) {
    const uint64_t address = segment_base + offset;
    if (address >= image_.size()) {
      if (!past_end_) first_line_past_end_ = line_;
      past_end_ = true;
      return 0;
    }
    return image_[address];
  }

  void SetLine(int line) { line_ = line; }
  bool past_end() const { return past_end_; }
  int first_line_past_end() const { return first_line_past_end_; }
  std::size_t size() const { return image_.size(); }

 private:
  std::span<const uint8_t> image_;
  bool past_end_ = false;
  int line_ = 0;
  int first_line_past_end_ = 0;
};

// One coded line or plane line into `piece`, counting positions in the viewer's signed word
// and cut, as in the viewer, after twice its length in codes. Returns false when it was cut
// there.
bool DecodePiece(Source& source, uint64_t segment_base, uint16_t& cursor, uint16_t& advance,
                 std::span<uint8_t> piece) {
  const formats::RleLineRead read = formats::DecodeRleCodes<int16_t>(
      [&]() -> std::optional<uint8_t> { return source.At(segment_base, cursor++); }, piece,
      showpic::MaxCodeBytesForLine(static_cast<int32_t>(piece.size())));
  advance = static_cast<uint16_t>(advance + read.consumed);
  return read.end == formats::RleLineEnd::kFull;
}

// The pixels of a line of bits (depth 1) or planes (2 to 4): every one of `row`, those past
// the line's bytes 0.
void PutBitRow(const Layout& layout, std::span<const uint8_t> line, std::span<uint8_t> row) {
  const std::size_t line_bytes = layout.line_bytes;
  const std::size_t drawn = std::min(row.size(), line_bytes * 8);
  for (std::size_t x = 0; x < drawn; ++x) {
    const int bit = 7 - static_cast<int>(x % 8);
    uint8_t pixel = 0;
    for (int k = 0; k < layout.planes; ++k)
      pixel |= static_cast<uint8_t>(((line[k * line_bytes + x / 8] >> bit) & 1) << k);
    row[x] = pixel;
  }
  std::fill(row.begin() + static_cast<std::ptrdiff_t>(drawn), row.end(), 0);
}

// The lines one after the other, each into buffers that the next line reuses. A line of a
// byte a pixel is its own row: its buffer holds at least `width` bytes, and those past the
// line's are never written, so they stay 0.
class LineReader {
 public:
  LineReader(std::span<const uint8_t> image, const Layout& layout, int width)
      : layout_(layout),
        source_(image),
        pieces_bytes_(std::size_t{layout.line_bytes} * static_cast<std::size_t>(layout.planes)),
        width_(static_cast<std::size_t>(width)),
        line_(layout.depth > 4 ? std::max(pieces_bytes_, width_) : pieces_bytes_),
        row_(layout.depth > 4 ? 0 : width_) {}

  // Line `y`: the lines must come in order, from 0.
  std::span<const uint8_t> Next(int y) {
    ReadLine(y);
    if (layout_.depth > 4) return std::span<const uint8_t>(line_).first(width_);
    PutBitRow(layout_, line_, row_);
    return row_;
  }

  // Line `y`'s bytes read, or its codes decoded, without making its pixels.
  void ReadLine(int y) {
    source_.SetLine(y);
    // The codes need not reach every byte; stored lines write them all.
    if (layout_.coded)
      std::fill_n(line_.begin(), static_cast<std::ptrdiff_t>(pieces_bytes_), uint8_t{0});
    uint16_t cursor = offset_;
    uint16_t advance = layout_.coded ? 0 : layout_.stored_advance;
    bool cut = false;
    for (int k = 0; k < layout_.planes; ++k) {
      const auto piece = std::span<uint8_t>(line_).subspan(
          std::size_t{layout_.line_bytes} * static_cast<std::size_t>(k), layout_.line_bytes);
      if (layout_.coded) {
        cut |= !DecodePiece(source_, segment_base_, cursor, advance, piece);
      } else {
        for (uint8_t& b : piece) b = source_.At(segment_base_, cursor++);
      }
    }
    if (cut) {
      if (first_cut_line_ < 0) first_cut_line_ = y;
      ++cut_lines_;
    }
    // The viewer's normalisation: the segment takes the offset's paragraphs, the offset keeps
    // its low four bits plus the advance.
    segment_base_ += static_cast<uint64_t>(offset_ >> 4) * 16;
    offset_ = static_cast<uint16_t>((offset_ & 0x0F) + advance);
  }

  // Every byte of the next lines lies at or past the image's end, whatever their offsets: the
  // segment never moves back.
  bool RestPastTheEnd() const { return segment_base_ >= source_.size(); }

  const Source& source() const { return source_; }
  int cut_lines() const { return cut_lines_; }
  int first_cut_line() const { return first_cut_line_; }

 private:
  Layout layout_;
  Source source_;
  std::size_t pieces_bytes_, width_;
  std::vector<uint8_t> line_, row_;
  uint64_t segment_base_ = 0;  // the source segment, as bytes from the image start
  uint16_t offset_ = showpic::kPictureDataOffset;
  int first_cut_line_ = -1, cut_lines_ = 0;
};

void AddNote(std::string& note, const std::string& text) {
  note += (note.empty() ? "" : "; ") + text;
}

// The extract's words for a header it cannot read.
std::string RefusalText(const formats::PictureRefusal& refusal) {
  const formats::PictureHeader& h = refusal.header;
  switch (refusal.fault) {
    case formats::PictureFault::kImageTooShort:
      return "the image has " + std::to_string(refusal.image_bytes) +
             " bytes, too few to hold the area before its picture data (" +
             std::to_string(showpic::kPictureDataOffset) + " bytes)";
    case formats::PictureFault::kNoColumns:
      return "width is 0: the picture has no columns";
    case formats::PictureFault::kNoLines:
      return "height is 0: the picture has no lines";
    case formats::PictureFault::kTooWide:
      return "width is " + std::to_string(h.width) + ", more than the " +
             std::to_string(kMaxExtractSide) + " pixels an extract allows";
    case formats::PictureFault::kTooTall:
      return "height is " + std::to_string(h.height) + ", more than the " +
             std::to_string(kMaxExtractSide) + " lines an extract allows";
    case formats::PictureFault::kNoForm:
      // The viewer would take such a depth as four planes that advance by `depth` plane
      // lines; that picture is not one the file describes.
      return "depth is " + std::to_string(h.depth) +
             ", below 1: the picture has no form (1 bit, 2 to 4 planes or a byte a pixel)";
    case formats::PictureFault::kNegativeBytesPerLine:
      return "bytesPerLine is " + std::to_string(h.bytes_per_line) + ", below 0, for depth " +
             std::to_string(h.depth) + ": its lines hold no bytes the viewer would draw";
  }
  return "";
}

}  // namespace

pc::Expected<PictureExtract> PictureExtract::Open(std::span<const uint8_t> load_module) {
  const std::span<const uint8_t> image = load_module;
  const auto header = formats::CheckPictureHeader(image, kMaxExtractSide);
  if (!header) return pc::Fail(RefusalText(header.error()));
  const int16_t depth = header->depth;
  const bool planar = header->planar();

  Layout layout{depth, 1, static_cast<uint16_t>(header->bytes_per_line),
                static_cast<uint16_t>(header->bytes_per_line), header->coded};
  if (planar) {
    layout.planes = depth;
    layout.line_bytes = static_cast<uint16_t>(static_cast<uint16_t>(header->width + 7) >> 3);
    layout.stored_advance = static_cast<uint16_t>(depth * layout.line_bytes);
  }

  PictureForm form;
  form.width = header->width;
  form.height = header->height;
  if (depth == 1) {
    form.colours[1] = {0xFF, 0xFF, 0xFF};
    form.highest_possible_index = 1;
  } else {
    // Planes take entries 0-15 whatever their count; 2^depth of them make a pixel.
    for (int i = 0; i < (planar ? 16 : 256); ++i) {
      const std::size_t at = f::kPalette.offset + 3 * static_cast<std::size_t>(i);
      form.colours[static_cast<std::size_t>(i)] = {image[at], image[at + 1], image[at + 2]};
    }
    form.highest_possible_index = planar ? (1 << depth) - 1 : 255;
  }
  return PictureExtract(image, layout, form);
}

ExtractResult PictureExtract::Decode(const RowSink& on_row) const {
  LineReader lines(image_, layout_, form_.width);
  int y = 0;
  while (y < form_.height && on_row(lines.Next(y))) ++y;

  ExtractResult result;
  const Source& source = lines.source();
  if (source.past_end()) {
    result.data_ended_early = true;
    AddNote(result.note, "the picture data end in line " +
                             std::to_string(source.first_line_past_end() + 1) + " of " +
                             std::to_string(form_.height) + "; the rest reads as zero bytes");
  }
  if (const int cut_lines = lines.cut_lines(); cut_lines > 0)
    AddNote(
        result.note,
        std::to_string(cut_lines) + (cut_lines == 1 ? " line's" : " lines'") +
            " codes run on past twice the line's length without reaching its end (first: line " +
            std::to_string(lines.first_cut_line() + 1) + "); such a line is cut there");
  return result;
}

bool PictureExtract::DataEndEarly() const {
  LineReader lines(image_, layout_, form_.width);
  for (int y = 0; y < form_.height; ++y) lines.ReadLine(y);
  return lines.source().past_end();
}

uint8_t PictureExtract::HighestIndex() const {
  LineReader lines(image_, layout_, form_.width);
  uint8_t highest = 0;
  for (int y = 0; y < form_.height && highest < form_.highest_possible_index; ++y) {
    if (lines.RestPastTheEnd()) break;
    const std::span<const uint8_t> row = lines.Next(y);
    highest = std::max(highest, pc::HighestIndexIn(row));
  }
  return highest;
}

}  // namespace formats
