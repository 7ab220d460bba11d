#pragma once
// Pictures and palettes whose values make a likely fault visible.

#include <cstdint>
#include <vector>

#include "formats/showpic/showpic_builder.hpp"

namespace testing_support {

// Every entry a different colour in every component order, so a channel swap or an index
// off by one shows.
inline std::vector<uint8_t> DistinctPalette() {
  std::vector<uint8_t> palette;
  for (int i = 0; i < 256; ++i) {
    palette.push_back(static_cast<uint8_t>(i));
    palette.push_back(static_cast<uint8_t>(255 - i));
    palette.push_back(static_cast<uint8_t>(i * 5 + 77));
  }
  return palette;
}

// Neighbours differ, rows differ, and a stretch of each row is one run (of a value of C0h or
// more where the depth allows it), so both literals and runs are coded; the width need not
// end on a byte.
inline formats::IndexedImage Pattern(uint16_t width, uint16_t height, int depth) {
  const int colours = depth > 4 ? 256 : 1 << depth;
  formats::IndexedImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int value = x >= 8 && x < 20 ? 200 + y : (x * 7 + y * 29) ^ (x / 5);
      image.pixels.push_back(static_cast<uint8_t>(value % colours));
    }
  return image;
}

}  // namespace testing_support
