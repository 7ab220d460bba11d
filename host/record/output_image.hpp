#pragma once
// Frames as files and windows want them: scaled by whole factors (nearest neighbour), or
// stretched to 4:3, still as palette indices with the frame's 256 colours.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/video/frame.hpp"

namespace host {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height palette indices, rows from the top
  std::array<pc::Rgb, 256> colours{};
};

struct OutputScale {
  int factor = 1;       // --scale N
  bool aspect = false;  // --aspect: stretch to 4:3 at width * factor
};

// Native size (factor 1, no aspect): width x height, mode 13h sampled on even scan lines.
// Factor N: width*N x height*N, every scan line drawn where the size allows.
// Aspect: width*N x (width*N*3/4), each output row taken from the nearest scan line.
IndexedImage ScaleFrame(const pc::Frame& frame, OutputScale scale);

}  // namespace host
