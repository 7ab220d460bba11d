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
#include "platform/video/highest_index.hpp"

namespace host {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height palette indices, rows from the top
  std::array<pc::Rgb, 256> colours{};
};

using pc::HighestIndexIn;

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
