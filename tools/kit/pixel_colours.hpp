#pragma once
// What the quantisers share: the colour a pixel shows, its luminance, the distance between
// two colours and the ordered dither's threshold pattern.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/video/frame.hpp"
#include "tools/kit/quantise.hpp"

namespace tools::kit {

// Pixel `i` drawn over black (quantise.hpp: transparent counts as black).
inline pc::Rgb ShownColour(const RgbaImage& image, std::size_t i) {
  const uint8_t* p = image.rgba.data() + 4 * i;
  const auto over_black = [&](uint8_t c) { return static_cast<uint8_t>((c * p[3] + 127) / 255); };
  return {over_black(p[0]), over_black(p[1]), over_black(p[2])};
}

// 0.299 R + 0.587 G + 0.114 B, rounded, 0 to 255.
constexpr int Luminance(pc::Rgb c) {
  return (299 * c.red + 587 * c.green + 114 * c.blue + 500) / 1000;
}

constexpr int SquaredDistance(int r, int g, int b, pc::Rgb c) {
  return (r - c.red) * (r - c.red) + (g - c.green) * (g - c.green) + (b - c.blue) * (b - c.blue);
}

// 24-bit key of a colour, for hashing.
constexpr uint32_t ColourKey(pc::Rgb c) {
  return static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
}

// The 8 x 8 Bayer matrix: each of 0 to 63 once, spread so that every threshold level lights
// pixels as far apart as it can. The low bits of x and y choose the high bits of the value.
inline constexpr int kBayerSide = 8;
inline constexpr int kBayerLevels = kBayerSide * kBayerSide;
inline constexpr auto kBayer = [] {
  std::array<std::array<uint8_t, kBayerSide>, kBayerSide> m{};
  for (int y = 0; y < kBayerSide; ++y)
    for (int x = 0; x < kBayerSide; ++x) {
      int value = 0;
      for (int bit = 0; bit < 3; ++bit) {
        const int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
        value |= ((xb ^ yb) << 1 | yb) << (2 * (2 - bit));
      }
      m[y][x] = static_cast<uint8_t>(value);
    }
  return m;
}();
static_assert(kBayer[0][1] == 32 && kBayer[1][1] == 16 && kBayer[7][7] == 21);

// The threshold at (x, y) as an offset in (-1/2, 1/2), times 2 * kBayerLevels: odd numbers from
// -63 to 63, so that the pattern's mean is 0.
constexpr int BayerOffset(std::size_t x, std::size_t y) {
  return 2 * kBayer[y % kBayerSide][x % kBayerSide] + 1 - kBayerLevels;
}

}  // namespace tools::kit
