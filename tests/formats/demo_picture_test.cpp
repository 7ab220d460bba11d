// The built-in picture of each depth fills every screen that depth is shown on, and shows
// off the colours that depth has.

#include "formats/showpic/demo_picture.hpp"

#include <gtest/gtest.h>

#include <set>

#include "formats/showpic/viewer_layout.hpp"
#include "formats/showpic/viewer_screens.hpp"

namespace {

struct DepthCase {
  int16_t depth;
  std::size_t least_colours;
};

class BuiltInPicture : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BuiltInPicture, FillsEveryScreenOfItsDepthInManyColours) {
  const int16_t depth = GetParam().depth;
  const formats::ShowpicBuilder builder =
      formats::DemoPictureBuilder(&pc::TextFont::BuiltIn(), depth);
  const int width = builder.Word(showpic::field::kWidth);
  const int height = builder.Word(showpic::field::kHeight);
  int screens = 0;
  for (const showpic::ViewerScreen& screen : showpic::kViewerScreens) {
    if (depth < screen.lowest_depth || depth > screen.highest_depth) continue;
    ++screens;
    EXPECT_GE(width, screen.info().width) << screen.adapter;
    EXPECT_GE(height, screen.info().height) << screen.adapter;
  }
  EXPECT_GT(screens, 0);
  EXPECT_EQ(builder.SignedWord(showpic::field::kDepth), depth);

  // Every colour the depth has, or most of them: the picture is drawn from the palette's
  // whole range, not in the corner of it.
  std::set<int> colours;
  const auto palette = builder.Bytes(showpic::field::kPalette);
  const std::size_t entries = depth == 1 ? 2 : depth <= 4 ? 16 : 256;
  for (std::size_t i = 0; i < entries; ++i)
    colours.insert(palette[3 * i] << 16 | palette[3 * i + 1] << 8 | palette[3 * i + 2]);
  EXPECT_GE(colours.size(), GetParam().least_colours);
}

INSTANTIATE_TEST_SUITE_P(Depths, BuiltInPicture,
                         ::testing::Values(DepthCase{8, 220}, DepthCase{4, 16}, DepthCase{1, 2}),
                         [](const auto& test) {
                           return "Depth" + std::to_string(test.param.depth);
                         });

}  // namespace
