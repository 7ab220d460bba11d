// ToBlackAndWhite: one bit a pixel from the luminance, thresholded or dithered.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/kit/pixel_colours.hpp"
#include "tools/kit/quantise.hpp"

namespace tools::kit {

namespace {

constexpr int kWhiteFrom = 128;

// Writes pixel i's bit to out[i] after reading level_at(i) and never reads a pixel it has
// written, so `out` may be the levels' own buffer.
template <class LevelAt>
void Threshold(std::size_t width, std::size_t height, Dither dither, LevelAt level_at,
               uint8_t* out) {
  // Floyd-Steinberg errors in sixteenths, for this row and the next, one spare at each end.
  std::vector<int> this_row(width + 2), next_row(width + 2);
  for (std::size_t y = 0; y < height; ++y) {
    std::fill(next_row.begin(), next_row.end(), 0);
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t i = y * width + x;
      const int level = level_at(i);
      bool white = false;
      switch (dither) {
        case Dither::kNone:
          white = level >= kWhiteFrom;
          break;
        case Dither::kOrdered:
          // White where the level passes the pattern's threshold: level / 255 of the pattern
          // for a flat grey, none for black and all of it for white.
          white = level * 2 * kBayerLevels >= (BayerOffset(x, y) + kBayerLevels) * 255;
          break;
        case Dither::kFloydSteinberg: {
          const int wanted = std::clamp(level + this_row[x + 1] / 16, 0, 255);
          white = wanted >= kWhiteFrom;
          const int error = wanted - (white ? 255 : 0);
          this_row[x + 2] += 7 * error;
          next_row[x] += 3 * error;
          next_row[x + 1] += 5 * error;
          next_row[x + 2] += error;
          break;
        }
      }
      out[i] = white ? 1 : 0;
    }
    std::swap(this_row, next_row);
  }
}

}  // namespace

formats::IndexedImage ToBlackAndWhite(const RgbaImage& image, Dither dither) {
  if (auto checked = CheckImage(image); !checked)
    throw std::invalid_argument(checked.error().message);
  const std::size_t width = static_cast<std::size_t>(image.width);
  const std::size_t height = static_cast<std::size_t>(image.height);
  formats::IndexedImage out{static_cast<uint16_t>(width), static_cast<uint16_t>(height), {}};
  out.pixels.resize(width * height);
  Threshold(
      width, height, dither, [&](std::size_t i) { return Luminance(ShownColour(image, i)); },
      out.pixels.data());
  return out;
}

formats::IndexedImage ToBlackAndWhite(GreyImage image, Dither dither) {
  if (image.width < 1 || image.height < 1 || image.width > kLargestImageSide ||
      image.height > kLargestImageSide ||
      image.levels.size() != static_cast<std::size_t>(image.width) * image.height)
    throw std::invalid_argument("a grey image of " + std::to_string(image.width) + "x" +
                                std::to_string(image.height) + " pixels needs a level for each");
  uint8_t* levels = image.levels.data();
  Threshold(
      static_cast<std::size_t>(image.width), static_cast<std::size_t>(image.height), dither,
      [levels](std::size_t i) { return int{levels[i]}; }, levels);
  return {static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height),
          std::move(image.levels)};
}

}  // namespace tools::kit
