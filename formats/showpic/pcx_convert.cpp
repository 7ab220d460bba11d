/*
 * Converts a showpic executable to a PCX file and a PCX file to a showpic picture. On the way out,
 * ShowpicLineReader yields one stored line at a time, which is cut or padded to PCX plane lines
 * and coded again behind a new header. On the way back, DecodePcx supplies a palette picture,
 * whose pixels are checked against the depth before a ShowpicBuilder gets them. Failures travel as
 * values with a text that names the cause.
 */
#include "formats/showpic/pcx_convert.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <variant>

#include "formats/showpic/line_coding.hpp"
#include "formats/showpic/pcx_layout.hpp"
#include "formats/showpic/picture_header.hpp"
#include "platform/dos/mz_executable.hpp"

namespace formats {

namespace {

namespace f = showpic::field;

namespace at = pcx::at;

// Rounds up to an even count: 5 becomes 6, and 320 stays.
std::size_t Even(std::size_t n) {
  return n + (n & 1);
}

// ---- Reading a showpic picture ----------------------------------------------------------

// A picture read one line at a time, so that converting it holds one line, not all of them.
// Once the data end, lines read as zeros.
class ShowpicLineReader {
 public:
  // data_ and codes_ view the same bytes, and coded_ decides which of them Next reads. The reader
  // holds no copy, so the file must outlive it.
  ShowpicLineReader(const PictureHeader& header, std::span<const uint8_t> data)
      : coded_(header.coded),
        shape_(LineShapeOf(header.depth, header.width, header.bytes_per_line)),
        data_(data),
        codes_(data) {}

  const LineShape& shape() const { return shape_; }
  bool data_ended_early() const { return ended_early_; }

  // The next line, shape().line_bytes() of it, in its stored form.
  void Next(std::span<uint8_t> line) {
    // The caller reuses its buffer and the decoder leaves bytes it does not reach, so without this
    // a short line would show parts of the one before.
    std::fill(line.begin(), line.end(), 0);
    if (ended_early_) return;
    if (!coded_) {
      // With 100 bytes left for a line of 320, those 100 are copied, the rest stays zero and the
      // end is noted. Data that end exactly with a line are noted only if another line is asked
      // for.
      const std::size_t present = std::min(line.size(), data_.size() - stored_at_);
      std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(stored_at_), present, line.begin());
      stored_at_ += present;
      ended_early_ = present < line.size();
      return;
    }
    for (std::size_t piece = 0; piece < shape_.pieces && !ended_early_; ++piece) {
      // Every line or plane line reads at least one code.
      if (codes_.ended()) {
        // The test after decoding cannot stand in for this one: a piece of 0 bytes is never filled
        // less than its size, so the end would go unnoticed.
        ended_early_ = true;
        break;
      }
      // codes_ is passed by reference and keeps its place, so each piece starts at the code after
      // the last one read.
      const RleLineRead read =
          DecodeRleCodes(codes_, line.subspan(piece * shape_.piece_bytes, shape_.piece_bytes));
      ended_early_ = read.filled < shape_.piece_bytes;
    }
  }

 private:
  bool coded_;
  LineShape shape_;
  std::span<const uint8_t> data_;
  SpanCodes codes_;
  std::size_t stored_at_ = 0;
  // Once set it stays set, so later lines are zeros and no more data are read.
  bool ended_early_ = false;
};

// The conversion's words for a header it cannot read.
std::string RefusalText(const PictureRefusal& refusal) {
  // The side limit named in the text is the one ShowpicToPcx gives to CheckPictureHeader; the two
  // must stay the same.
  const PictureHeader& h = refusal.header;
  const std::string size =
      "the picture is " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels";
  switch (refusal.fault) {
    case PictureFault::kImageTooShort:
      return "not a showpic file: its image has " + std::to_string(refusal.image_bytes) +
             " bytes, too few for the area before the picture data (" +
             std::to_string(showpic::kPictureDataOffset) + " bytes)";
    case PictureFault::kNoColumns:
    case PictureFault::kNoLines:
      return size + ": a PCX file needs at least 1 x 1";
    case PictureFault::kTooWide:
    case PictureFault::kTooTall:
      return size + ", more than " + std::to_string(kMaxPcxSide) + " a side";
    case PictureFault::kNoForm:
      return "depth is " + std::to_string(h.depth) + ", below 1";
    case PictureFault::kNegativeBytesPerLine:
      return "bytesPerLine is " + std::to_string(h.bytes_per_line) + ", below 0, for depth " +
             std::to_string(h.depth);
  }
  return "";
}

// ---- Making a showpic picture --------------------------------------------------------------

int Lightness(std::span<const uint8_t> rgb) {
  // A plain sum from 0 to 765, used only to tell which of two colours is lighter.
  return rgb[0] + rgb[1] + rgb[2];
}

}  // namespace

pc::Expected<std::vector<uint8_t>> ShowpicToPcx(std::span<const uint8_t> showpic_file,
                                                bool* data_ended_early) {
  auto parsed = pc::ParseMzExecutable(showpic_file);
  if (!parsed) return pc::Fail("not a showpic file: " + parsed.error().message);
  const std::span<const uint8_t> image = parsed->load_module;
  // This comes before the image is cut up: it refuses an image too short for the subspan at
  // kPictureDataOffset, and a width or height of 0, which would wrap to 65,535 in the header
  // below.
  const auto header = CheckPictureHeader(image, kMaxPcxSide);
  if (!header) return pc::Fail(RefusalText(header.error()));
  const PictureHeader& picture = *header;
  const std::span<const uint8_t> palette = image.subspan(f::kPalette.offset, pcx::kVgaPaletteBytes);
  ShowpicLineReader lines(picture, image.subspan(showpic::kPictureDataOffset));

  const bool byte_pixels = picture.depth > 4;
  const int planes = byte_pixels || picture.depth == 1 ? 1 : picture.depth;
  // Bytes of a PCX plane line that the picture fills, and the padded count.
  const std::size_t filled = byte_pixels ? picture.width : (std::size_t{picture.width} + 7) / 8;
  // 33 pixels of one bit fill 5 bytes and are padded to 6; 320 byte pixels fill 320 and need no
  // padding.
  const std::size_t pcx_line_bytes = Even(filled);

  // Fields not set below stay 0, among them the left and top edges, which is why the right and
  // bottom edges are width - 1 and height - 1.
  std::vector<uint8_t> file(pcx::kHeaderBytes, 0);
  file[at::kManufacturer] = pcx::kManufacturer;
  file[at::kVersion] = pcx::kVersion;
  file[at::kEncoding] = pcx::kRunLengthCoded;
  file[at::kBitsPerPixel] = byte_pixels ? 8 : 1;
  pcx::PutWord(file, at::kXMax, static_cast<uint16_t>(picture.width - 1));
  pcx::PutWord(file, at::kYMax, static_cast<uint16_t>(picture.height - 1));
  pcx::PutWord(file, at::kHDpi, pcx::kDpi);
  pcx::PutWord(file, at::kVDpi, pcx::kDpi);
  // The picture's own palette is left out at depth 1. Entry 0 is already zero, so only entry 1 is
  // written.
  if (picture.depth == 1) {
    std::fill_n(file.begin() + at::kPalette + 3, 3, 0xFF);  // 0 black, 1 white
  } else {
    std::copy_n(palette.begin(), pcx::kHeaderPaletteBytes, file.begin() + at::kPalette);
  }
  file[at::kPlanes] = static_cast<uint8_t>(planes);
  pcx::PutWord(file, at::kBytesPerLine, static_cast<uint16_t>(pcx_line_bytes));
  pcx::PutWord(file, at::kPaletteInfo, pcx::kColourPalette);

  // A showpic piece (line or plane line) may be shorter or longer than the PCX plane line.
  const std::size_t piece_bytes = lines.shape().piece_bytes;
  std::vector<uint8_t> line(lines.shape().line_bytes());
  std::vector<uint8_t> plane_line(pcx_line_bytes);
  for (std::size_t y = 0; y < picture.height; ++y) {
    // The reader keeps its place, so this must run once for each line, from the top down.
    lines.Next(line);
    for (int k = 0; k < planes; ++k) {
      const auto piece = std::span<const uint8_t>(line).subspan(
          static_cast<std::size_t>(k) * piece_bytes, piece_bytes);
      // Clears what the previous plane left, so the padding and the end of a short piece are
      // zeros.
      std::fill(plane_line.begin(), plane_line.end(), 0);
      // With 40 bytes to fill, a piece of 38 leaves two zeros and a piece of 42 loses its last
      // two.
      std::copy_n(piece.begin(), std::min(filled, piece_bytes), plane_line.begin());
      const std::vector<uint8_t> coded = EncodeRleLine(plane_line);
      file.insert(file.end(), coded.begin(), coded.end());
    }
  }
  if (byte_pixels) {
    // The marker and palette must be the last bytes of the file, since readers, DecodePcx among
    // them, look for them from its end.
    file.push_back(pcx::kVgaPaletteMarker);
    file.insert(file.end(), palette.begin(), palette.end());
  }
  // Known only after the last line has been read.
  if (data_ended_early != nullptr) *data_ended_early = lines.data_ended_early();
  return file;
}

pc::Expected<void> CheckPcxDepth(int16_t depth) {
  if (depth != kDepthFromPcx && depth != 1 && depth != 2 && depth != 3 && depth != 4 && depth != 8)
    return pc::Fail("depth " + std::to_string(depth) +
                    ": a picture converts to depth 1, 2, 3, 4 or 8");
  return {};
}

pc::Expected<ShowpicBuilder> PaletteToShowpic(const PalettePicture& picture, int16_t depth) {
  if (auto checked = CheckPcxDepth(depth); !checked) return tl::unexpected(checked.error());
  // Has to come before the pixel test: with kDepthFromPcx, 1 << 0 would allow pixel 0 alone.
  if (depth == kDepthFromPcx) depth = picture.depth;
  const IndexedImage& image = picture.image;
  // Depth 4 refuses 16 and above; at depth 8 the limit is 256, which no byte reaches.
  const auto first = std::find_if(image.pixels.begin(), image.pixels.end(),
                                  [&](uint8_t p) { return p >= (1 << depth); });
  if (first != image.pixels.end()) {
    // Pixels are stored row by row: index 650 at width 320 is pixel (10, 2).
    const auto i = static_cast<std::size_t>(first - image.pixels.begin());
    return pc::Fail("pixel (" + std::to_string(i % image.width) + ", " +
                    std::to_string(i / image.width) + ") has colour " + std::to_string(*first) +
                    ", more than depth " + std::to_string(depth) + " holds (" +
                    std::to_string((1 << depth) - 1) + ")");
  }
  // Entries the picture lacks are black.
  std::vector<uint8_t> palette = picture.palette;
  // Two colours are read below and up to 16 are passed on, so a shorter palette is lengthened
  // first; a longer one keeps its size.
  palette.resize(std::max(palette.size(), pcx::kHeaderPaletteBytes), 0);

  ShowpicBuilder builder;
  if (depth == 1) {
    const auto colour = [&](std::size_t i) {
      return std::span<const uint8_t>(palette).subspan(3 * i, 3);
    };
    const std::array<uint8_t, 6> black_white = {0, 0, 0, 0xFF, 0xFF, 0xFF};
    builder.SetPalette(black_white);
    // Two equally light colours, such as an all-black palette, leave the bits alone. White before
    // black gives 765 against 0 and inverts them.
    if (Lightness(colour(0)) <= Lightness(colour(1))) {
      builder.SetIndexedPicture(image, depth, showpic::kCompressionRle);
    } else {
      IndexedImage inverted = image;
      // Flips 0 and 1; the check above has ruled out other values.
      for (uint8_t& p : inverted.pixels) p ^= 1;
      builder.SetIndexedPicture(inverted, depth, showpic::kCompressionRle);
    }
    return builder;
  }
  builder.SetPalette(std::span<const uint8_t>(palette).first(
      std::min(palette.size(), depth == 8 ? pcx::kVgaPaletteBytes : pcx::kHeaderPaletteBytes)));
  builder.SetIndexedPicture(image, depth, showpic::kCompressionRle);
  return builder;
}

pc::Expected<ShowpicBuilder> PcxToShowpic(std::span<const uint8_t> pcx, int16_t depth) {
  pc::Expected<PcxPicture> decoded = DecodePcx(pcx);
  if (!decoded) return tl::unexpected(decoded.error());
  // Must precede the std::get below, which throws when the variant holds the other type.
  if (std::holds_alternative<RgbPicture>(*decoded))
    return pc::Fail(
        "a PCX file of 24-bit colour (3 planes of 8 bits): its colours need a "
        "palette chosen before they make a showpic picture");
  return PaletteToShowpic(std::get<PalettePicture>(*decoded), depth);
}

}  // namespace formats
