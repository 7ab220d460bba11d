// Which frames hosts take as well formed: the checks the recorders and the window rely on
// before they index the pixels.

#include "platform/video/frame.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills in a pc::Frame from a table of sizes and pixel counts and checks what IsWellFormed says of
// it. The sizes must be positive, the scan lines a whole multiple of the height, and the pixels
// enough for every scan line.
TEST(Frame, IsWellFormedOnlyWithWholeScanLinesARowAndPixelsForAll) {
  struct Case {
    std::string what;
    int width, height, scan_lines;
    std::size_t pixels;
    bool well_formed;
  };
  // 4 pixels by 6 scan lines need 24 pixels, so 23 fail; 13 where 12 are needed pass.
  const Case cases[] = {
      {"one scan line a row", 4, 3, 3, 12, true},
      {"two scan lines a row, as mode 13h", 4, 3, 6, 24, true},
      {"more pixels than the scan lines need", 4, 3, 3, 13, true},
      {"one pixel", 1, 1, 1, 1, true},
      {"a pixel short", 4, 3, 6, 23, false},
      {"scan lines not a multiple of the rows", 4, 3, 4, 16, false},
      {"fewer scan lines than rows", 4, 3, 2, 8, false},
      {"no width", 0, 3, 3, 12, false},
      {"no height", 4, 0, 3, 12, false},
      {"no scan lines", 4, 3, 0, 12, false},
      {"negative width", -4, 3, 3, 12, false},
      {"negative height", 4, -3, 3, 12, false},
      {"negative scan lines", 4, 3, -3, 12, false},
      {"a default frame", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    pc::Frame frame;
    frame.width = c.width;
    frame.height = c.height;
    frame.scan_lines = c.scan_lines;
    // Sized separately from the dimensions so that the two can disagree.
    frame.pixels.resize(c.pixels);
    EXPECT_EQ(frame.IsWellFormed(), c.well_formed) << c.what;
  }
}

}  // namespace
