#pragma once
// Frames as files and windows want them: scaled by whole factors (nearest neighbour), or
// stretched to 4:3, still as palette indices with the frame's 256 colours.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/video/frame.hpp"

namespace host {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height palette indices, rows from the top
  std::array<pc::Rgb, 256> colours{};
};

// The highest palette index in `pixels` (0 when there are none). Every pixel of a picture
// passes through here on its way to a PNG, so the scan goes in blocks of a fixed size, which
// the compiler turns into vector instructions.
inline uint8_t HighestIndexIn(std::span<const uint8_t> pixels) {
  constexpr std::size_t kBlock = 64;
  std::array<uint8_t, kBlock> block{};
  std::size_t at = 0;
  for (; at + kBlock <= pixels.size(); at += kBlock)
    for (std::size_t i = 0; i < kBlock; ++i) block[i] = std::max(block[i], pixels[at + i]);
  uint8_t highest = 0;
  for (; at < pixels.size(); ++at) highest = std::max(highest, pixels[at]);
  for (const uint8_t value : block) highest = std::max(highest, value);
  return highest;
}

// Nearest neighbour, the one sampling rule of every scaled picture (files, the GIF canvas,
// the window): position `at` of `out_size` output pixels or rows shows source column or scan
// line at * source_size / out_size.
constexpr int NearestSource(int64_t at, int64_t out_size, int source_size) {
  return static_cast<int>(at * source_size / out_size);
}

// The height of a 4:3 picture `width` wide, to the nearest row.
constexpr int64_t FourThreeHeight(int64_t width) {
  return (width * 3 + 2) / 4;
}

struct OutputScale {
  int factor = 1;       // --scale N
  bool aspect = false;  // --aspect: stretch to 4:3 at width * factor
};

// Native size (factor 1, no aspect): width x height, mode 13h sampled on even scan lines.
// Factor N: width*N x height*N, every scan line drawn where the size allows.
// Aspect: width*N x (width*N*3/4), each output row taken from the nearest scan line.
IndexedImage ScaleFrame(const pc::Frame& frame, OutputScale scale);

}  // namespace host
