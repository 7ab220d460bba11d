#pragma once
// True-colour pictures brought down to the palettes the showpic depths show: up to 256
// colours of any kind (libimagequant chooses them), a given palette (a font sheet drawn in
// true colour that must use its picture's colours), black and white, and 16 colours that the
// EGA shows as the VGA does.
//
// Alpha: every pixel is taken as drawn over black, so a transparent pixel counts as black and
// a half-transparent one as its colour at half strength.
//
// Every result is the same from run to run and machine to machine: libimagequant's OpenMP
// loops add up per-thread sums in an order that depends on the thread count, so it runs on
// one thread here; ties between equally near colours go to the lower palette index.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formats/showpic/showpic_builder.hpp"
#include "platform/error.hpp"
#include "platform/video/frame.hpp"

namespace tools::kit {

// Red, green, blue, alpha a pixel, `width` pixels a row, top row first.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// The widest and tallest image the functions below take (as wide as a showpic picture goes).
inline constexpr int kLargestImageSide = 16384;

enum class Dither {
  kNone,            // each pixel its nearest colour
  kFloydSteinberg,  // each pixel's error spread over the pixels right and below
  kOrdered,         // an 8 x 8 Bayer threshold pattern added before the nearest colour
};

// The dithers by the names the tools give them.
struct DitherName {
  std::string_view name;
  Dither dither;
};
inline constexpr std::array<DitherName, 3> kDitherNames = {{
    {"none", Dither::kNone},
    {"floyd-steinberg", Dither::kFloydSteinberg},
    {"ordered", Dither::kOrdered},
}};

struct QuantiseOptions {
  int max_colours = 256;  // 2 to 256
  Dither dither = Dither::kNone;
  // Colours the palette must hold exactly (a background, a text colour), at most max_colours.
  std::vector<pc::Rgb> fixed_colours;
};

// Palette indices and the colours they stand for; every index is below palette.size().
struct PalettedImage {
  formats::IndexedImage image;
  std::vector<pc::Rgb> palette;
};

// Fails with one line for an image without 1 to kLargestImageSide pixels a side, or whose
// rgba does not hold 4 bytes for each of them. The functions that return no Expected take
// only images this accepts (they throw std::invalid_argument otherwise).
pc::Expected<void> CheckImage(const RgbaImage& image);

// At most max_colours colours for the image, fixed colours among them. An image that has no
// more colours than that (counting the fixed ones it lacks) comes out exactly: its palette is
// the fixed colours, in their order, then the image's others in the order they first appear,
// and every pixel is its own colour. Any other goes through libimagequant, with its own
// Floyd-Steinberg remapping or the ordered dither of MapToPalette. Fails for a bad image or
// options, or when libimagequant does.
pc::Expected<PalettedImage> Quantise(const RgbaImage& image, const QuantiseOptions& options);

// The image in `palette` (1 to 256 colours): a pixel whose colour is in the palette takes the
// first entry of that colour, whatever the dither; any other the nearest entry, or with the
// dither asked (a pixel of a palette colour neither takes nor passes on error).
formats::IndexedImage MapToPalette(const RgbaImage& image, std::span<const pc::Rgb> palette,
                                   Dither dither);

// One bit a pixel, 0 black and 1 white, from the luminance (0.299 R + 0.587 G + 0.114 B):
// white from 128 up without a dither.
formats::IndexedImage ToBlackAndWhite(const RgbaImage& image, Dither dither);

// Grey levels, 0 black to 255 white, `width` a row, top row first.
struct GreyImage {
  int width = 0, height = 0;
  std::vector<uint8_t> levels;
};
// The same for grey levels (a grey pixel's luminance is its level), made in the levels' own
// memory: the largest pictures take no second copy. Throws std::invalid_argument for an image
// without 1 to kLargestImageSide pixels a side or a level for each.
formats::IndexedImage ToBlackAndWhite(GreyImage image, Dither dither);

// Each component of an EGA colour is one of these: the EGA's 64 colours, which the VGA's
// palette shows alike.
inline constexpr std::array<uint8_t, 4> kEgaLevels = {0, 85, 170, 255};
inline constexpr std::size_t kEgaSafeColours = 16;

// kEgaSafeColours different EGA colours chosen for the image, one at a time, each the one that
// takes the most error away from the picture mapped onto those chosen before (so an image of that
// many EGA colours or fewer gets all of its own); sorted by red, then green, then blue.
std::array<pc::Rgb, kEgaSafeColours> EgaSafePalette(const RgbaImage& image);
// The image mapped onto its EgaSafePalette with the dither asked.
PalettedImage QuantiseToEga(const RgbaImage& image, Dither dither);

}  // namespace tools::kit
