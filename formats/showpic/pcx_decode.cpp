/*
 * Reads a PCX file into palette indices or 24-bit pixels. DecodePcx checks the header, separates
 * palette from coded data, unpacks the scan lines into one buffer and passes it to RgbPixels or
 * IndexedPixels. PcxForm carries the bits and planes through these steps and decides which branch
 * applies. The pixel functions do no bounds checks of their own, so they rely on the size and
 * line-length checks made before them.
 */
#include "formats/showpic/pcx_decode.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "formats/showpic/line_coding.hpp"
#include "formats/showpic/pcx_layout.hpp"

namespace formats {

namespace {

namespace at = pcx::at;

// How a file lays out its pixels.
struct PcxForm {
  int bits;    // a pixel, in each plane
  int planes;  // a line

  bool byte_pixels() const { return bits == 8 && planes == 1; }
  bool rgb() const { return bits == 8 && planes == 3; }
  bool bit_planes() const { return bits == 1 && planes >= 1 && planes <= 4; }
  bool packed() const { return (bits == 2 || bits == 4) && planes == 1; }
  // The gate for what follows: DepthOf and the pixel functions handle these four forms and no
  // others.
  bool read() const { return byte_pixels() || rgb() || bit_planes() || packed(); }

  std::string text() const {
    std::string form = std::to_string(planes) + (planes == 1 ? " plane" : " planes") + " of " +
                       std::to_string(bits) + (bits == 1 ? " bit" : " bits");
    if (bits == 8 && planes == 3) return "24-bit colour (" + form + ")";
    if (bits == 8 && planes == 4) return "32-bit colour (" + form + ")";
    return form;
  }
};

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

// Whether the header palette of packed pixels stands for none, so that the standard palette
// shows, as pcxtoppm decides: for 2 bits a pixel when entries 0-7 are all one colour (it
// compares eight), for 4 bits when all 16 are black.
bool NoPaletteGiven(int bits, std::span<const uint8_t> header) {
  if (bits == 4) return std::all_of(header.begin(), header.end(), [](uint8_t b) { return b == 0; });
  const auto first_eight = header.first(3 * 8);
  // Compares each component with the same one of entry 0: byte 7 is the green of entry 2 and is
  // held against byte 1.
  for (std::size_t i = 3; i < first_eight.size(); ++i)
    if (first_eight[i] != first_eight[i % 3]) return false;
  return true;
}

// The two-colour tests look at entries 0 and 1 alone, while the black test covers the whole
// palette. An all-black palette counts because a one-bit picture with no colours given is taken as
// black and white.
bool IsBlackAndWhite(std::span<const uint8_t> palette) {
  const std::array<uint8_t, 6> black_white = {0, 0, 0, 0xFF, 0xFF, 0xFF};
  const std::array<uint8_t, 6> white_black = {0xFF, 0xFF, 0xFF, 0, 0, 0};
  const auto first = palette.first(6);
  return std::equal(first.begin(), first.end(), black_white.begin()) ||
         std::equal(first.begin(), first.end(), white_black.begin()) ||
         std::all_of(palette.begin(), palette.end(), [](uint8_t b) { return b == 0; });
}

// The order matters: packed pixels have one plane and would otherwise fall through to the last
// line. What reaches it is one bit in one plane. Depth 1 would force black and white, so two other
// colours, such as red and blue, get depth 4 and keep their palette.
int16_t DepthOf(const PcxForm& form, std::span<const uint8_t> palette) {
  if (form.byte_pixels()) return 8;
  if (form.packed()) return static_cast<int16_t>(form.bits);
  if (form.planes > 1) return static_cast<int16_t>(form.planes);
  return IsBlackAndWhite(palette) ? 1 : 4;
}

RgbPicture RgbPixels(uint16_t width, uint16_t height, std::span<const uint8_t> lines,
                     std::size_t line_bytes) {
  RgbPicture picture{width, height, {}};
  // Starting from size_t keeps the product from being computed in int, where a large picture could
  // overflow.
  picture.rgb.reserve(std::size_t{3} * width * height);
  for (std::size_t y = 0; y < height; ++y) {
    // A scan line holds the red bytes, then the green, then the blue, each part line_bytes long
    // with its padding.
    const uint8_t* red = lines.data() + y * 3 * line_bytes;
    for (std::size_t x = 0; x < width; ++x)
      picture.rgb.insert(picture.rgb.end(), {red[x], red[line_bytes + x], red[2 * line_bytes + x]});
  }
  return picture;
}

IndexedImage IndexedPixels(const PcxForm& form, uint16_t width, uint16_t height,
                           std::span<const uint8_t> lines, std::size_t line_bytes) {
  IndexedImage image{width, height, {}};
  image.pixels.resize(std::size_t{width} * height);
  const std::size_t scan_line = line_bytes * static_cast<std::size_t>(form.planes);
  // 2 bits give 3, 4 bits give 15 and 8 bits give 255.
  const unsigned mask = (1u << form.bits) - 1;
  for (std::size_t y = 0; y < height; ++y) {
    const uint8_t* line = lines.data() + y * scan_line;
    for (std::size_t x = 0; x < width; ++x) {
      uint8_t pixel = 0;
      if (form.planes == 1) {
        // One byte, or packed from the high bits down.
        const std::size_t bit = x * static_cast<std::size_t>(form.bits);
        // At 2 bits, pixel 5 starts at bit 10: byte 1, shifted right by 8 - 2 - 2 = 4. At 8 bits
        // the shift is 0 and the byte is taken whole.
        pixel = static_cast<uint8_t>((line[bit / 8] >> (8 - form.bits - bit % 8)) & mask);
      } else {
        // Plane k supplies bit k. Pixel 10 is in byte 1 of each plane, shifted by 5; set in planes
        // 0 and 2 alone, it gives colour 5.
        for (int k = 0; k < form.planes; ++k)
          pixel |= static_cast<uint8_t>(
              ((line[static_cast<std::size_t>(k) * line_bytes + x / 8] >> (7 - x % 8)) & 1) << k);
      }
      image.pixels[y * width + x] = pixel;
    }
  }
  return image;
}

}  // namespace

// The checks go from the header's size to its fields and then to the data, and each one relies on
// those before it. The first failure is returned, and no part of a picture with it.
pc::Expected<PcxPicture> DecodePcx(std::span<const uint8_t> file) {
  if (file.size() < pcx::kHeaderBytes)
    return pc::Fail("not a PCX file: " + std::to_string(file.size()) +
                    " bytes, fewer than a PCX header's 128");
  if (file[at::kManufacturer] != pcx::kManufacturer) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const uint8_t b = file[at::kManufacturer];
    // The two halves of the byte are spelled out separately, so 42h shows as 42h and not as a
    // character.
    return pc::Fail(std::string("not a PCX file: its first byte is ") + kHex[b >> 4] +
                    kHex[b & 15] + "h, not 0Ah");
  }
  if (file[at::kEncoding] != pcx::kRunLengthCoded)
    return pc::Fail("a PCX file with encoding " + std::to_string(file[at::kEncoding]) +
                    ": only run-length coded files (encoding 1) convert");
  const PcxForm form{file[at::kBitsPerPixel], file[at::kPlanes]};
  if (!form.read())
    return pc::Fail("a PCX file of " + form.text() +
                    ": only 8 bits in 1 or 3 planes, 1 bit in 1 to 4 planes, or 2 or 4 bits in "
                    "1 plane, convert");

  // Both edges belong to the picture: 0 to 319 is 320 pixels. A right edge left of the left one
  // gives 0 or less and is refused below.
  const int width = pcx::GetWord(file, at::kXMax) - pcx::GetWord(file, at::kXMin) + 1;
  const int height = pcx::GetWord(file, at::kYMax) - pcx::GetWord(file, at::kYMin) + 1;
  if (width < 1 || height < 1 || width > kMaxPcxSide || height > kMaxPcxSide)
    return pc::Fail("a PCX file of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels: from 1 to " + std::to_string(kMaxPcxSide) + " a side convert");
  const std::size_t line_bytes = pcx::GetWord(file, at::kBytesPerLine);
  // Rounded up to whole bytes: 33 pixels of one bit need 5. A shorter line would let the pixel
  // loops read into the next plane or past the buffer.
  const std::size_t filled = (static_cast<std::size_t>(width) * form.bits + 7) / 8;
  if (line_bytes < filled)
    return pc::Fail("a PCX file of " + std::to_string(width) + " pixels a line with " +
                    std::to_string(line_bytes) + " bytes a line; it needs " +
                    std::to_string(filled));

  std::span<const uint8_t> coded = file.subspan(pcx::kHeaderBytes);
  std::vector<uint8_t> palette;
  if (form.byte_pixels()) {
    // The size test has to come first, because the index in the second would wrap below 0 for a
    // short file.
    if (file.size() < pcx::kHeaderBytes + 1 + pcx::kVgaPaletteBytes ||
        file[file.size() - pcx::kVgaPaletteBytes - 1] != pcx::kVgaPaletteMarker)
      return pc::Fail("a PCX file of 8 bits in 1 plane without the 256-colour palette at its end");
    palette.assign(file.end() - static_cast<std::ptrdiff_t>(pcx::kVgaPaletteBytes), file.end());
    // The marker and palette are cut off here; otherwise data that end early would go on decoding
    // them as pixels.
    coded = coded.first(coded.size() - pcx::kVgaPaletteBytes - 1);
  } else if (!form.rgb()) {
    // 24-bit colour skips this and leaves the palette empty, since its pixels carry their own
    // colours.
    const auto header = file.subspan(at::kPalette, pcx::kHeaderPaletteBytes);
    if (form.packed() && NoPaletteGiven(form.bits, header))
      palette.assign(kPcxStandardPalette.begin(), kPcxStandardPalette.end());
    else
      palette.assign(header.begin(), header.end());
  }

  const std::size_t scan_line = line_bytes * static_cast<std::size_t>(form.planes);
  const pc::Expected<std::vector<uint8_t>> lines =
      DecodePcxData(coded, scan_line * static_cast<std::size_t>(height), scan_line);
  if (!lines) return tl::unexpected(lines.error());
  const auto w = static_cast<uint16_t>(width), h = static_cast<uint16_t>(height);
  if (form.rgb()) return RgbPixels(w, h, *lines, line_bytes);
  // Read before the next line moves the palette away.
  const int16_t depth = DepthOf(form, palette);
  return PalettePicture{IndexedPixels(form, w, h, *lines, line_bytes), std::move(palette), depth};
}

}  // namespace formats
