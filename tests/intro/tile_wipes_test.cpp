// Tile wipes: 160 tiles of 20x20 drawn one a frame in the order of a table.

#include <gtest/gtest.h>

#include <numeric>

#include "tests/support/intro_run.hpp"

namespace {

namespace f = intro::field;
using testing_support::IntroRun;
using testing_support::PlainIntro;

// The bounding box of screen bytes that are not 0.
struct Box {
  // The empty box is inside out, so the first pixel found replaces all four edges through min and
  // max. A blank screen returns these defaults, which is what a TileCase with {} expects.
  int left = 320, top = 200, right = -1, bottom = -1;
  bool operator==(const Box&) const = default;
};
// A byte of 0 counts as not drawn, so the box matches a tile only if the screen was blank before
// and the picture has non-zero pixels along that tile's edges.
Box Drawn(const pc::Pc& machine) {
  Box box;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (machine.video().video_memory()[static_cast<std::size_t>(y * 320 + x)] != 0) {
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
               std::max(box.bottom, y)};
      }
  return box;
}

// The high four bits of code are the tile's row and the low four its column, each times 20: 35h is
// row 3, column 5, so its corner is x 100, y 60.
struct TileCase {
  uint8_t code;
  Box box;
};

class CopyTile : public ::testing::TestWithParam<TileCase> {};

TEST_P(CopyTile, DrawsExactlyItsTwentyByTwentyPixels) {
  IntroRun run(PlainIntro());
  run.machine->SetVideoMode(0x13);
  intro::CopyTile(*run.program, GetParam().code);
  EXPECT_EQ(Drawn(*run.machine), GetParam().box);
  // Screen and picture share one layout, so a single offset serves both. This compares the
  // leftmost pixel of each of the 20 rows; a skipped tile has right = -1 and never enters the
  // loop.
  for (int k = 0; k < 20 && GetParam().box.right >= 0; ++k) {
    const uint32_t at = static_cast<uint32_t>((GetParam().box.top + k) * 320 + GetParam().box.left);
    EXPECT_EQ(run.machine->video().video_memory()[at], run.program->Byte(f::kPicturePixels, at));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CopyTile,
    ::testing::Values(TileCase{0x00, {0, 0, 19, 19}}, TileCase{0x0F, {300, 0, 319, 19}},
                      TileCase{0x35, {100, 60, 119, 79}},
                      TileCase{0x9F, {300, 180, 319, 199}},      // ends at byte 63999
                      TileCase{0xA0, {}}, TileCase{0xFF, {}}));  // below the screen: skipped

// Repeated codes are not left out: each of the 160 entries costs one refresh, even when its tile
// is already on the screen.
TEST(RevealByTiles, ZeroTableDrawsTheTopLeftTile160Times) {
  IntroRun run(PlainIntro());  // the standard tables hold 160 zero bytes
  run.machine->SetVideoMode(0x13);
  const uint64_t before = run.machine->refreshes_taken();
  intro::RevealByTiles(*run.program);
  EXPECT_EQ(run.machine->refreshes_taken() - before, 160u);
  EXPECT_EQ(Drawn(*run.machine), (Box{0, 0, 19, 19}));
  EXPECT_EQ(run.program->Word(f::kTileCounter), 160);
  EXPECT_EQ(run.program->Byte(f::kTileMode), 0);
  // Palette entries take three bytes with red first, so colour 5 starts at byte 15.
  EXPECT_EQ(run.machine->video().dac(5).red, run.program->Byte(f::kPicturePalette, 15))
      << "palette loaded";
}

TEST(RevealByTiles, FullTableShowsTheWholePictureOneTileAFrame) {
  auto builder = PlainIntro();
  std::vector<uint8_t> order;
  for (int row = 9; row >= 0; --row)
    for (int column = 0; column < 16; ++column)
      order.push_back(static_cast<uint8_t>(row << 4 | column));
  // Rows run from 9 up to 0, so the table starts with 90h, the bottom left tile, and names each of
  // the 160 tiles once.
  builder.SetBytes(f::kEntryTileOrder, order);
  IntroRun run(builder);
  run.machine->SetVideoMode(0x13);
  std::vector<Box> after_first_frames;
  // Index 0 is the first retrace, when one tile must be on the screen: row 9 puts its top at 180.
  run.seam.on_retrace = [&](pc::PcAccess, uint64_t index) {
    if (index == 0) after_first_frames.push_back(Drawn(*run.machine));
  };
  intro::RevealByTiles(*run.program);
  ASSERT_EQ(after_first_frames.size(), 1u);
  EXPECT_EQ(after_first_frames[0], (Box{0, 180, 19, 199}))
      << "the first tile is drawn before the first wait";
  for (uint32_t i = 0; i < 64000; ++i)
    ASSERT_EQ(run.machine->video().video_memory()[i], run.program->Byte(f::kPicturePixels, i)) << i;
}

TEST(EraseByTiles, ClearsTilesAndLeavesThePalette) {
  auto builder = PlainIntro();
  // Entry 7 becomes 9Fh and the others stay 0, so the erase touches just the first and the last
  // tile.
  builder.SetByte(f::kExitTileOrder, 0x9F, 7);
  IntroRun run(builder);
  run.machine->SetVideoMode(0x13);
  intro::ShowPicture(*run.program);
  // Set after ShowPicture, so that a palette load during the erase would overwrite this colour and
  // be noticed.
  run.machine->video().SetDac(1, {1, 2, 3});
  const uint64_t before = run.machine->refreshes_taken();
  intro::EraseByTiles(*run.program);
  EXPECT_EQ(run.machine->refreshes_taken() - before, 160u);
  const auto& vram = run.machine->video().video_memory();
  EXPECT_EQ(vram[0], 0);
  EXPECT_EQ(vram[19 * 320 + 19], 0);
  EXPECT_EQ(vram[63999], 0);
  // Byte 20 is the first pixel to the right of tile 0.
  EXPECT_NE(vram[20], 0) << "tiles not in the table keep the picture";
  EXPECT_EQ(run.machine->video().dac(1), (pc::DacEntry{1, 2, 3}));
  EXPECT_EQ(run.program->Byte(f::kTileMode), 1);
}

}  // namespace
