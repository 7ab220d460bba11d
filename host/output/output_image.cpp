/*
 * Turns a frame into an image of palette indices at the requested size, choosing a source column
 * and scan line for each output pixel without blending colours.
 */
#include "host/output/output_image.hpp"

#include <algorithm>
#include <cstddef>

namespace host {

IndexedImage ScaleFrame(const pc::Frame& frame, OutputScale scale) {
  IndexedImage image;
  image.colours = frame.colours;
  if (!frame.IsWellFormed()) return image;  // empty: writers report it

  // Factors below 1 count as 1. A 320 pixel wide frame at factor 2 with aspect becomes 640 wide
  // and (640 * 3 + 2) / 4 = 480 high.
  const int factor = std::max(scale.factor, 1);
  const int64_t width = static_cast<int64_t>(frame.width) * factor;
  const int64_t height =
      scale.aspect ? FourThreeHeight(width) : static_cast<int64_t>(frame.height) * factor;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(static_cast<std::size_t>(width * height));

  // At factor 1 the rows are NativeRow(y).
  std::vector<int> source_column(static_cast<std::size_t>(width));
  for (int64_t x = 0; x < width; ++x)
    source_column[static_cast<std::size_t>(x)] = NearestSource(x, width, frame.width);

  uint8_t* out = image.pixels.data();
  for (int64_t y = 0; y < height; ++y) {
    const auto line = frame.ScanLine(NearestSource(y, height, frame.scan_lines));
    for (int64_t x = 0; x < width; ++x)
      *out++ = line[static_cast<std::size_t>(source_column[static_cast<std::size_t>(x)])];
  }
  return image;
}

}  // namespace host
