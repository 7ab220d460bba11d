// EgaSafePalette: 16 of the EGA's 64 colours for an image, chosen greedily.

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tools/kit/pixel_colours.hpp"
#include "tools/kit/quantise.hpp"

namespace tools::kit {

namespace {

constexpr std::size_t kEgaColours = 64;

// Entry i packs three 2-bit levels, red in bits 4-5, green in bits 2-3 and blue in bits 0-1: entry
// 27 (01 10 11) takes levels 1, 2 and 3 of kEgaLevels.
constexpr std::array<pc::Rgb, kEgaColours> kEga = [] {
  std::array<pc::Rgb, kEgaColours> colours{};
  for (std::size_t i = 0; i < kEgaColours; ++i)
    colours[i] = {kEgaLevels[i >> 4], kEgaLevels[(i >> 2) & 3], kEgaLevels[i & 3]};
  return colours;
}();

// The image's colours in bins of 5 bits a component: each bin's mean colour and its pixels.
// A photograph's many colours come down to at most 32768, and an image of few colours keeps
// them exactly.
struct WeightedColour {
  int red, green, blue;
  int64_t pixels;
};

std::vector<WeightedColour> BinnedColours(const RgbaImage& image) {
  struct Bin {
    int64_t pixels = 0, red = 0, green = 0, blue = 0;
  };
  std::vector<Bin> bins(1 << 15);
  const std::size_t count = image.rgba.size() / 4;
  for (std::size_t i = 0; i < count; ++i) {
    const pc::Rgb c = ShownColour(image, i);
    // The top five bits of each component make the 15-bit index: 255, 128, 8 gives 31, 16, 1 and
    // so bin 31 * 1024 + 16 * 32 + 1 = 32257.
    Bin& bin = bins[(c.red >> 3) << 10 | (c.green >> 3) << 5 | c.blue >> 3];
    ++bin.pixels;
    bin.red += c.red;
    bin.green += c.green;
    bin.blue += c.blue;
  }
  std::vector<WeightedColour> colours;
  for (const Bin& bin : bins) {
    // An empty bin has no mean, and its pixel count would divide by zero below.
    if (bin.pixels == 0) continue;
    const auto mean = [&](int64_t sum) {
      // Half the count is added so that the division rounds to nearest: a sum of 7 over 2 pixels
      // gives 4, not 3.
      return static_cast<int>((sum + bin.pixels / 2) / bin.pixels);
    };
    colours.push_back({mean(bin.red), mean(bin.green), mean(bin.blue), bin.pixels});
  }
  return colours;
}

}  // namespace

// Each round takes the free EGA colour that lowers the image's total squared error the most, given
// those taken before it. Earlier choices are not revisited.
std::array<pc::Rgb, kEgaSafeColours> EgaSafePalette(const RgbaImage& image) {
  if (auto checked = CheckImage(image); !checked)
    throw std::invalid_argument(checked.error().message);
  const std::vector<WeightedColour> colours = BinnedColours(image);
  // Each colour's squared distance to its nearest chosen EGA colour; above any distance at
  // first.
  std::vector<int64_t> nearest(colours.size(), 3 * 255 * 255 + 1);
  std::array<bool, kEgaColours> taken{};
  for (std::size_t round = 0; round < kEgaSafeColours; ++round) {
    std::size_t best = kEgaColours;
    // Starting below zero lets a gain of 0 win, so `best` is a real index even when the image is
    // already matched exactly and the remaining rounds only fill up the 16.
    int64_t best_gain = -1;
    for (std::size_t k = 0; k < kEgaColours; ++k) {
      if (taken[k]) continue;
      int64_t gain = 0;
      for (std::size_t c = 0; c < colours.size(); ++c) {
        const WeightedColour& w = colours[c];
        const int64_t d = SquaredDistance(w.red, w.green, w.blue, kEga[k]);
        // Only an improvement counts, weighted by pixels: a bin of 10 pixels going from 900 to 400
        // adds 5000.
        if (d < nearest[c]) gain += (nearest[c] - d) * w.pixels;
      }
      // A tie stays with the lower index, which keeps the result repeatable.
      if (gain > best_gain) {
        best_gain = gain;
        best = k;
      }
    }
    taken[best] = true;
    for (std::size_t c = 0; c < colours.size(); ++c)
      nearest[c] = std::min<int64_t>(nearest[c], SquaredDistance(colours[c].red, colours[c].green,
                                                                 colours[c].blue, kEga[best]));
  }
  std::array<pc::Rgb, kEgaSafeColours> palette{};
  std::size_t next = 0;
  // The palette comes out in kEga's order, not the order of choice; 16 rounds took 16 different
  // entries, so it is filled exactly.
  for (std::size_t k = 0; k < kEgaColours; ++k)
    if (taken[k]) palette[next++] = kEga[k];
  return palette;
}

PalettedImage QuantiseToEga(const RgbaImage& image, Dither dither) {
  const std::array<pc::Rgb, kEgaSafeColours> chosen = EgaSafePalette(image);
  std::vector<pc::Rgb> palette(chosen.begin(), chosen.end());
  formats::IndexedImage mapped = MapToPalette(image, palette, dither);
  return {std::move(mapped), std::move(palette)};
}

}  // namespace tools::kit
