#include "formats/showpic/pcx_convert.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "formats/showpic/line_coding.hpp"
#include "formats/showpic/picture_header.hpp"
#include "platform/dos/mz_executable.hpp"

namespace formats {

namespace {

namespace f = showpic::field;

// ---- PCX header ---------------------------------------------------------------------------
constexpr std::size_t kPcxHeaderBytes = 128;
constexpr uint8_t kPcxManufacturer = 0x0A;
constexpr uint8_t kPcxVersion = 5;  // 3.0 and later: may carry the 256-colour palette
constexpr uint8_t kPcxRunLengthCoded = 1;
constexpr uint16_t kPcxDpi = 72;
constexpr uint16_t kPcxColourPalette = 1;
constexpr uint8_t kVgaPaletteMarker = 0x0C;
constexpr std::size_t kVgaPaletteBytes = 768;
constexpr std::size_t kHeaderPaletteBytes = 48;

namespace at {
constexpr std::size_t kManufacturer = 0, kVersion = 1, kEncoding = 2, kBitsPerPixel = 3;
constexpr std::size_t kXMin = 4, kYMin = 6, kXMax = 8, kYMax = 10, kHDpi = 12, kVDpi = 14;
constexpr std::size_t kPalette = 16, kPlanes = 65, kBytesPerLine = 66, kPaletteInfo = 68;
}  // namespace at

uint16_t GetWord(std::span<const uint8_t> b, std::size_t offset) {
  return static_cast<uint16_t>(b[offset] | b[offset + 1] << 8);
}

void PutWord(std::vector<uint8_t>& b, std::size_t offset, uint16_t value) {
  b[offset] = static_cast<uint8_t>(value);
  b[offset + 1] = static_cast<uint8_t>(value >> 8);
}

std::size_t Even(std::size_t n) {
  return n + (n & 1);
}

// ---- Reading a showpic picture ----------------------------------------------------------

// A picture read one line at a time, so that converting it holds one line, not all of them.
// Once the data end, lines read as zeros.
class ShowpicLineReader {
 public:
  ShowpicLineReader(const PictureHeader& header, std::span<const uint8_t> data)
      : coded_(header.coded),
        shape_(LineShapeOf(header.depth, header.width, header.bytes_per_line)),
        data_(data),
        codes_(data) {}

  const LineShape& shape() const { return shape_; }
  bool data_ended_early() const { return ended_early_; }

  // The next line, shape().line_bytes() of it, in its stored form.
  void Next(std::span<uint8_t> line) {
    std::fill(line.begin(), line.end(), 0);
    if (ended_early_) return;
    if (!coded_) {
      const std::size_t present = std::min(line.size(), data_.size() - stored_at_);
      std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(stored_at_), present, line.begin());
      stored_at_ += present;
      ended_early_ = present < line.size();
      return;
    }
    for (std::size_t piece = 0; piece < shape_.pieces && !ended_early_; ++piece) {
      // Every line or plane line reads at least one code.
      if (codes_.ended()) {
        ended_early_ = true;
        break;
      }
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
  bool ended_early_ = false;
};

// The conversion's words for a header it cannot read.
std::string RefusalText(const PictureRefusal& refusal) {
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

// ---- Reading a PCX file -------------------------------------------------------------------

std::string PcxForm(int bits, int planes) {
  std::string form = std::to_string(planes) + (planes == 1 ? " plane" : " planes") + " of " +
                     std::to_string(bits) + (bits == 1 ? " bit" : " bits");
  if (bits == 8 && planes == 3) return "24-bit colour (" + form + ")";
  if (bits == 8 && planes == 4) return "32-bit colour (" + form + ")";
  return form;
}

// Decodes `count` bytes of PCX scan lines: one run-length stream, decoded as one line (a run
// that passes the end of a scan line goes on into the next, as PCX readers allow).
pc::Expected<std::vector<uint8_t>> DecodePcxData(std::span<const uint8_t> coded, std::size_t count,
                                                 std::size_t scan_line_bytes) {
  // No more than the codes can give is made room for: a header may claim gigabytes.
  const std::size_t most = (coded.size() / 2) * kMaxRunLength + coded.size() % 2;
  DecodedLine decoded = DecodeRleLine(coded, std::min(count, most));
  if (decoded.bytes.size() < count)
    return pc::Fail("the PCX data end in line " +
                    std::to_string(decoded.bytes.size() / scan_line_bytes + 1) + " of " +
                    std::to_string(count / scan_line_bytes));
  return std::move(decoded.bytes);
}

int Lightness(std::span<const uint8_t> rgb) {
  return rgb[0] + rgb[1] + rgb[2];
}

bool IsBlackAndWhite(std::span<const uint8_t> palette) {
  const std::array<uint8_t, 6> black_white = {0, 0, 0, 0xFF, 0xFF, 0xFF};
  const std::array<uint8_t, 6> white_black = {0xFF, 0xFF, 0xFF, 0, 0, 0};
  const auto first = palette.first(6);
  return std::equal(first.begin(), first.end(), black_white.begin()) ||
         std::equal(first.begin(), first.end(), white_black.begin()) ||
         std::all_of(palette.begin(), palette.end(), [](uint8_t b) { return b == 0; });
}

}  // namespace

pc::Expected<std::vector<uint8_t>> ShowpicToPcx(std::span<const uint8_t> showpic_file,
                                                bool* data_ended_early) {
  auto parsed = pc::ParseMzExecutable(showpic_file);
  if (!parsed) return pc::Fail("not a showpic file: " + parsed.error().message);
  const std::span<const uint8_t> image = parsed->load_module;
  const auto header = CheckPictureHeader(image, kMaxPcxSide);
  if (!header) return pc::Fail(RefusalText(header.error()));
  const PictureHeader& picture = *header;
  const std::span<const uint8_t> palette = image.subspan(f::kPalette.offset, kVgaPaletteBytes);
  ShowpicLineReader lines(picture, image.subspan(showpic::kPictureDataOffset));

  const bool byte_pixels = picture.depth > 4;
  const int planes = byte_pixels || picture.depth == 1 ? 1 : picture.depth;
  // Bytes of a PCX plane line that the picture fills, and the padded count.
  const std::size_t filled = byte_pixels ? picture.width : (std::size_t{picture.width} + 7) / 8;
  const std::size_t pcx_line_bytes = Even(filled);

  std::vector<uint8_t> pcx(kPcxHeaderBytes, 0);
  pcx[at::kManufacturer] = kPcxManufacturer;
  pcx[at::kVersion] = kPcxVersion;
  pcx[at::kEncoding] = kPcxRunLengthCoded;
  pcx[at::kBitsPerPixel] = byte_pixels ? 8 : 1;
  PutWord(pcx, at::kXMax, static_cast<uint16_t>(picture.width - 1));
  PutWord(pcx, at::kYMax, static_cast<uint16_t>(picture.height - 1));
  PutWord(pcx, at::kHDpi, kPcxDpi);
  PutWord(pcx, at::kVDpi, kPcxDpi);
  if (picture.depth == 1) {
    std::fill_n(pcx.begin() + at::kPalette + 3, 3, 0xFF);  // 0 black, 1 white
  } else {
    std::copy_n(palette.begin(), kHeaderPaletteBytes, pcx.begin() + at::kPalette);
  }
  pcx[at::kPlanes] = static_cast<uint8_t>(planes);
  PutWord(pcx, at::kBytesPerLine, static_cast<uint16_t>(pcx_line_bytes));
  PutWord(pcx, at::kPaletteInfo, kPcxColourPalette);

  // A showpic piece (line or plane line) may be shorter or longer than the PCX plane line.
  const std::size_t piece_bytes = lines.shape().piece_bytes;
  std::vector<uint8_t> line(lines.shape().line_bytes());
  std::vector<uint8_t> plane_line(pcx_line_bytes);
  for (std::size_t y = 0; y < picture.height; ++y) {
    lines.Next(line);
    for (int k = 0; k < planes; ++k) {
      const auto piece = std::span<const uint8_t>(line).subspan(
          static_cast<std::size_t>(k) * piece_bytes, piece_bytes);
      std::fill(plane_line.begin(), plane_line.end(), 0);
      std::copy_n(piece.begin(), std::min(filled, piece_bytes), plane_line.begin());
      const std::vector<uint8_t> coded = EncodeRleLine(plane_line);
      pcx.insert(pcx.end(), coded.begin(), coded.end());
    }
  }
  if (byte_pixels) {
    pcx.push_back(kVgaPaletteMarker);
    pcx.insert(pcx.end(), palette.begin(), palette.end());
  }
  if (data_ended_early != nullptr) *data_ended_early = lines.data_ended_early();
  return pcx;
}

pc::Expected<ShowpicBuilder> PcxToShowpic(std::span<const uint8_t> pcx, int16_t depth) {
  if (depth != kDepthFromPcx && depth != 1 && depth != 2 && depth != 3 && depth != 4 && depth != 8)
    return pc::Fail("depth " + std::to_string(depth) +
                    ": a picture converts to depth 1, 2, 3, 4 or 8");
  if (pcx.size() < kPcxHeaderBytes)
    return pc::Fail("not a PCX file: " + std::to_string(pcx.size()) +
                    " bytes, fewer than a PCX header's 128");
  if (pcx[at::kManufacturer] != kPcxManufacturer) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const uint8_t b = pcx[at::kManufacturer];
    return pc::Fail(std::string("not a PCX file: its first byte is ") + kHex[b >> 4] +
                    kHex[b & 15] + "h, not 0Ah");
  }
  const int bits = pcx[at::kBitsPerPixel];
  const int planes = pcx[at::kPlanes];
  if (pcx[at::kEncoding] != kPcxRunLengthCoded)
    return pc::Fail("a PCX file with encoding " + std::to_string(pcx[at::kEncoding]) +
                    ": only run-length coded files (encoding 1) convert");
  const bool byte_pixels = bits == 8 && planes == 1;
  if (!byte_pixels && !(bits == 1 && planes >= 1 && planes <= 4))
    return pc::Fail("a PCX file of " + PcxForm(bits, planes) +
                    ": only 8 bits in 1 plane, or 1 bit in 1 to 4 planes, convert");

  const int width = GetWord(pcx, at::kXMax) - GetWord(pcx, at::kXMin) + 1;
  const int height = GetWord(pcx, at::kYMax) - GetWord(pcx, at::kYMin) + 1;
  if (width < 1 || height < 1 || width > kMaxPcxSide || height > kMaxPcxSide)
    return pc::Fail("a PCX file of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels: from 1 to " + std::to_string(kMaxPcxSide) + " a side convert");
  const std::size_t line_bytes = GetWord(pcx, at::kBytesPerLine);
  const std::size_t filled =
      byte_pixels ? static_cast<std::size_t>(width) : (static_cast<std::size_t>(width) + 7) / 8;
  if (line_bytes < filled)
    return pc::Fail("a PCX file of " + std::to_string(width) + " pixels a line with " +
                    std::to_string(line_bytes) + " bytes a line; it needs " +
                    std::to_string(filled));

  std::span<const uint8_t> coded = pcx.subspan(kPcxHeaderBytes);
  std::vector<uint8_t> palette;
  if (byte_pixels) {
    if (pcx.size() < kPcxHeaderBytes + 1 + kVgaPaletteBytes ||
        pcx[pcx.size() - kVgaPaletteBytes - 1] != kVgaPaletteMarker)
      return pc::Fail("a PCX file of 8 bits in 1 plane without the 256-colour palette at its end");
    palette.assign(pcx.end() - static_cast<std::ptrdiff_t>(kVgaPaletteBytes), pcx.end());
    coded = coded.first(coded.size() - kVgaPaletteBytes - 1);
  } else {
    palette.assign(pcx.begin() + at::kPalette,
                   pcx.begin() + at::kPalette + static_cast<std::ptrdiff_t>(kHeaderPaletteBytes));
  }

  const std::size_t scan_line = line_bytes * static_cast<std::size_t>(planes);
  const pc::Expected<std::vector<uint8_t>> decoded =
      DecodePcxData(coded, scan_line * static_cast<std::size_t>(height), scan_line);
  if (!decoded) return tl::unexpected(decoded.error());
  const std::vector<uint8_t>& lines = *decoded;
  IndexedImage image{static_cast<uint16_t>(width), static_cast<uint16_t>(height), {}};
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  int used = 0;  // the highest index
  for (std::size_t y = 0; y < image.height; ++y) {
    const uint8_t* line = lines.data() + y * scan_line;
    for (std::size_t x = 0; x < image.width; ++x) {
      uint8_t pixel = 0;
      if (byte_pixels) {
        pixel = line[x];
      } else {
        for (int k = 0; k < planes; ++k)
          pixel |= static_cast<uint8_t>(
              ((line[static_cast<std::size_t>(k) * line_bytes + x / 8] >> (7 - x % 8)) & 1) << k);
      }
      image.pixels[y * image.width + x] = pixel;
      used = std::max<int>(used, pixel);
    }
  }

  if (depth == kDepthFromPcx) {
    if (byte_pixels) {
      depth = 8;
    } else if (planes > 1) {
      depth = static_cast<int16_t>(planes);
    } else {
      depth = IsBlackAndWhite(palette) ? 1 : 4;
    }
  }
  if (used >= (1 << depth)) {
    const auto first = std::find_if(image.pixels.begin(), image.pixels.end(),
                                    [&](uint8_t p) { return p >= (1 << depth); });
    const auto i = static_cast<std::size_t>(first - image.pixels.begin());
    return pc::Fail("pixel (" + std::to_string(i % image.width) + ", " +
                    std::to_string(i / image.width) + ") has colour " + std::to_string(*first) +
                    ", more than depth " + std::to_string(depth) + " holds (" +
                    std::to_string((1 << depth) - 1) + ")");
  }

  ShowpicBuilder builder;
  if (depth == 1) {
    const auto colour = [&](std::size_t i) {
      return std::span<const uint8_t>(palette).subspan(3 * i, 3);
    };
    if (Lightness(colour(0)) > Lightness(colour(1)))
      for (uint8_t& p : image.pixels) p ^= 1;
    const std::array<uint8_t, 6> black_white = {0, 0, 0, 0xFF, 0xFF, 0xFF};
    builder.SetPalette(black_white);
  } else {
    builder.SetPalette(
        std::span<const uint8_t>(palette).first(depth == 8 ? palette.size() : kHeaderPaletteBytes));
  }
  builder.SetIndexedPicture(image, depth, showpic::kCompressionRle);
  return builder;
}

}  // namespace formats
