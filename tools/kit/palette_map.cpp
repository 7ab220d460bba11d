// MapToPalette: a true-colour image in a given palette, with or without a dither.

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/kit/pixel_colours.hpp"
#include "tools/kit/quantise.hpp"

namespace tools::kit {

namespace {

// Answers colour lookups against a palette it views but does not own, so the palette must outlive
// it. Exact is one hash lookup and Nearest a scan of every entry, which is why the mappers try
// Exact first.
class PaletteSearch {
 public:
  explicit PaletteSearch(std::span<const pc::Rgb> palette) : palette_(palette) {
    // Runs from the last index down, so that of two equal colours the lower index is written last
    // and stays: with one red at 3 and 9, Exact gives 3, as Nearest would.
    for (std::size_t i = palette.size(); i-- > 0;)
      first_of_[ColourKey(palette[i])] = static_cast<uint8_t>(i);
  }

  std::optional<uint8_t> Exact(pc::Rgb colour) const {
    const auto found = first_of_.find(ColourKey(colour));
    if (found == first_of_.end()) return std::nullopt;
    return found->second;
  }

  // The lowest index of the least distance.
  uint8_t Nearest(int r, int g, int b) const {
    int best = std::numeric_limits<int>::max();
    std::size_t best_index = 0;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      const int d = SquaredDistance(r, g, b, palette_[i]);
      if (d < best) {
        best = d;
        best_index = i;
      }
    }
    return static_cast<uint8_t>(best_index);
  }

  // How far the ordered dither moves a component: the median, over the palette's colours, of
  // the largest component step to the nearest other colour. Black and white give 255, so a
  // grey of level v lights v / 255 of the pattern; a palette of close colours a gentle dither.
  int OrderedSpread() const {
    std::vector<int> steps;
    for (const pc::Rgb& a : palette_) {
      int nearest = std::numeric_limits<int>::max(), step = 0;
      for (const pc::Rgb& b : palette_) {
        // Passes over duplicates as well as the entry itself; a repeated colour would otherwise
        // count as a step of 0 and pull the median down.
        if (a == b) continue;
        const int d = SquaredDistance(a.red, a.green, a.blue, b);
        // At equal distances the first colour in the palette sets the step: differences (3, 4, 0)
        // and (5, 0, 0) are both 25 away, but give 4 and 5.
        if (d < nearest) {
          nearest = d;
          step = std::max(
              {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
        }
      }
      // A palette with a single distinct colour adds no step, and the spread is then 0.
      if (nearest != std::numeric_limits<int>::max()) steps.push_back(step);
    }
    if (steps.empty()) return 0;
    // Only the middle element needs its sorted place. An even count takes the upper middle: 10,
    // 20, 30, 40 give 30.
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2),
                     steps.end());
    return steps[steps.size() / 2];
  }

  pc::Rgb operator[](std::size_t i) const { return palette_[i]; }

 private:
  std::span<const pc::Rgb> palette_;
  std::unordered_map<uint32_t, uint8_t> first_of_;
};

int Clamp(int v) {
  return std::clamp(v, 0, 255);
}

void MapPlain(const RgbaImage& image, const PaletteSearch& search, formats::IndexedImage& out) {
  std::unordered_map<uint32_t, uint8_t> mapped;  // pictures repeat their colours
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    const pc::Rgb c = ShownColour(image, i);
    // Leaves an entry already there alone, so the palette is searched once for each distinct
    // colour.
    const auto [at, added] = mapped.try_emplace(ColourKey(c));
    if (added) {
      const auto exact = search.Exact(c);
      at->second = exact ? *exact : search.Nearest(c.red, c.green, c.blue);
    }
    out.pixels[i] = at->second;
  }
}

void MapOrdered(const RgbaImage& image, const PaletteSearch& search, formats::IndexedImage& out) {
  const int spread = search.OrderedSpread();
  for (std::size_t y = 0; y < out.height; ++y)
    for (std::size_t x = 0; x < out.width; ++x) {
      const std::size_t i = y * out.width + x;
      const pc::Rgb c = ShownColour(image, i);
      // A colour the palette holds skips the offset, so flat areas in palette colours get no
      // pattern.
      if (const auto exact = search.Exact(c)) {
        out.pixels[i] = *exact;
        continue;
      }
      // Multiplied before dividing, as BayerOffset / 128 alone would be 0. A spread of 255 gives
      // offsets from -125 to 125.
      const int offset = BayerOffset(x, y) * spread / (2 * kBayerLevels);
      out.pixels[i] =
          search.Nearest(Clamp(c.red + offset), Clamp(c.green + offset), Clamp(c.blue + offset));
    }
}

// Errors in sixteenths, a row of them for this line and the next, one spare at each end.
void MapFloydSteinberg(const RgbaImage& image, const PaletteSearch& search,
                       formats::IndexedImage& out) {
  struct Error {
    int r = 0, g = 0, b = 0;
  };
  // Pixel x keeps its error at x + 1, so the shares that fall left of column 0 or right of the
  // last column land in the spare cells.
  std::vector<Error> this_row(out.width + 2u), next_row(out.width + 2u);
  for (std::size_t y = 0; y < out.height; ++y) {
    // After the swap this still holds the errors of the line before, which must not be added to
    // the new ones.
    std::fill(next_row.begin(), next_row.end(), Error{});
    for (std::size_t x = 0; x < out.width; ++x) {
      const std::size_t i = y * out.width + x;
      const pc::Rgb c = ShownColour(image, i);
      // An exact pixel drops the error it was sent and passes none on, so palette-coloured areas
      // stay free of specks.
      if (const auto exact = search.Exact(c)) {
        out.pixels[i] = *exact;
        continue;
      }
      const Error& in = this_row[x + 1];
      const int r = Clamp(c.red + in.r / 16), g = Clamp(c.green + in.g / 16),
                b = Clamp(c.blue + in.b / 16);
      const uint8_t index = search.Nearest(r, g, b);
      out.pixels[i] = index;
      const pc::Rgb shown = search[index];
      // Taken from the clamped colour, received error included, so each component stays within
      // -255 to 255.
      const Error e{r - shown.red, g - shown.green, b - shown.blue};
      const auto spread = [&](Error& to, int sixteenths) {
        to.r += e.r * sixteenths;
        to.g += e.g * sixteenths;
        to.b += e.b * sixteenths;
      };
      // The four weights sum to 16, the whole error. In black and white, a grey of 100 turns black
      // and sends 700 sixteenths right; a second 100 there becomes 143 and turns white.
      spread(this_row[x + 2], 7);
      spread(next_row[x], 3);
      spread(next_row[x + 1], 5);
      spread(next_row[x + 2], 1);
    }
    std::swap(this_row, next_row);
  }
}

}  // namespace

formats::IndexedImage MapToPalette(const RgbaImage& image, std::span<const pc::Rgb> palette,
                                   Dither dither) {
  if (auto checked = CheckImage(image); !checked)
    throw std::invalid_argument(checked.error().message);
  // A pixel's index is one byte, hence 256 at most; with no colours, Nearest would still answer 0,
  // an entry that does not exist.
  if (palette.empty() || palette.size() > 256)
    throw std::invalid_argument("a palette of " + std::to_string(palette.size()) +
                                " colours: 1 to 256 map an image");
  const PaletteSearch search(palette);
  formats::IndexedImage out{
      static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height), {}};
  // Must come before the mapping: MapPlain takes its pixel count from this size, and the other two
  // write into it by index.
  out.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  switch (dither) {
    case Dither::kNone:
      MapPlain(image, search, out);
      break;
    case Dither::kOrdered:
      MapOrdered(image, search, out);
      break;
    case Dither::kFloydSteinberg:
      MapFloydSteinberg(image, search, out);
      break;
  }
  return out;
}

}  // namespace tools::kit
