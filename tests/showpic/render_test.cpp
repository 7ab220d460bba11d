// Drawing: lines copied or decoded straight into display memory, clipped at the screen's
// width, stopping after the picture's lines or the screen's.

#include <gtest/gtest.h>

#include "formats/showpic/picture_validator.hpp"
#include "tests/support/viewer_run.hpp"

namespace {

namespace f = showpic::field;
using testing_support::ViewerRun;

// A picture of distinct values: pixel (x, y) = (x * 3 + y * 7) % 250 + 1, never 0.
formats::IndexedImage Picture(uint16_t width, uint16_t height) {
  formats::IndexedImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels.push_back(static_cast<uint8_t>((x * 3 + y * 7) % 250 + 1));
  return image;
}

// Runs the viewer to its key wait on `machine` with tail `tail`; returns the run there.
std::unique_ptr<ViewerRun> DrawnUpToTheKey(const formats::ShowpicBuilder& builder,
                                           std::string_view tail = " /VGA",
                                           std::string_view machine = "vga") {
  auto run = std::make_unique<ViewerRun>(tail, machine, builder);
  bool waited = false;
  run->seam.on_wait_for_key = [&](pc::PcAccess) {
    waited = true;
    throw pc::RunStopped{0, "at the key"};
  };
  try {
    run->Catching([&] { showpic::ViewerMain(*run->viewer); });
  } catch (const pc::RunStopped&) {
  }
  EXPECT_TRUE(waited) << "exit code " << run->exit_code.value_or(-1);
  return run;
}

TEST(RenderPicture, CodedByteLinesFillModeThirteenExactly) {
  for (uint16_t compression : {uint16_t{2}, uint16_t{0}}) {
    formats::ShowpicBuilder builder;
    const auto image = Picture(320, 200);
    builder.SetIndexedPicture(image, 8, compression);
    auto run = DrawnUpToTheKey(builder);
    ASSERT_EQ(run->machine->video().mode().number, 0x13);
    for (std::size_t i = 0; i < 64000; ++i) ASSERT_EQ(run->video_memory()[i], image.pixels[i]) << i;
  }
}

TEST(RenderPicture, WiderPicturesAreClippedAndCodedLinesStillDecodedInFull) {
  formats::ShowpicBuilder builder;
  const auto image = Picture(700, 3);
  builder.SetIndexedPicture(image, 8);
  auto run = DrawnUpToTheKey(builder);
  EXPECT_EQ(run->viewer->Word(f::kCopyWidth), 320);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(run->video_memory()[y * 320 + x], image.at(x, y)) << x << "," << y;
  EXPECT_EQ(run->video_memory()[3 * 320], 0)
      << "the screen below the picture as the mode set left it";
}

TEST(RenderPicture, PlanarPictureGoesPlaneByPlaneThroughTheMapMask) {
  formats::ShowpicBuilder builder;
  formats::IndexedImage image{320, 2, {}};
  for (int i = 0; i < 640; ++i) image.pixels.push_back(static_cast<uint8_t>(i % 16));
  builder.SetIndexedPicture(image, 4, /*compression=*/0);
  auto run = DrawnUpToTheKey(builder, " /EGA", "ega");
  ASSERT_EQ(run->machine->video().mode().number, 0x10);
  EXPECT_EQ(run->viewer->Word(f::kLineBytes), 40);
  EXPECT_EQ(run->viewer->Word(f::kSourceAdvance), 160);
  // Pixels 0-7 hold values 0-7: plane k's first byte has bit (7 - x) set where bit k of x is.
  const auto& vram = run->video_memory();
  EXPECT_EQ(vram[0 * 65536], 0x55);  // plane 0: x = 1, 3, 5, 7
  EXPECT_EQ(vram[1 * 65536], 0x33);
  EXPECT_EQ(vram[2 * 65536], 0x0F);
  EXPECT_EQ(vram[3 * 65536], 0x00);
  EXPECT_EQ(vram[3 * 65536 + 1], 0xFF) << "values 8-15 in the second byte";
  EXPECT_EQ(run->machine->video().map_mask(), 0x0F) << "all planes again after each line";
}

TEST(RenderPicture, TallerPicturesStopWhenTheScreenIsFull) {
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture(Picture(16, 480), 4);
  auto run = DrawnUpToTheKey(builder, " /EGA", "ega");
  EXPECT_EQ(run->viewer->Word(f::kLineIndex), 350);
}

// Hand-made coded lines for the decoder's corners (one byte a pixel, 12 bytes a line).
struct CodedCase {
  std::string name;
  std::vector<uint8_t> data;
  std::vector<uint8_t> first_line, second_line;  // expected screen bytes 0-11
};

class DecodeRleLine : public ::testing::TestWithParam<CodedCase> {};

TEST_P(DecodeRleLine, DrawsWhatTheCodesSay) {
  formats::ShowpicBuilder builder;
  builder.SetPicture({12, 2, 12, 8, 2}, std::vector<uint8_t>(24, 0));  // geometry only
  builder.SetPictureData(GetParam().data);
  auto run = DrawnUpToTheKey(builder);
  std::vector<uint8_t> first(run->video_memory().begin(), run->video_memory().begin() + 12);
  std::vector<uint8_t> second(run->video_memory().begin() + 320, run->video_memory().begin() + 332);
  EXPECT_EQ(first, GetParam().first_line);
  EXPECT_EQ(second, GetParam().second_line);
}

std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
  return {b.begin(), b.end()};
}

INSTANTIATE_TEST_SUITE_P(
    Corners, DecodeRleLine,
    ::testing::Values(
        // A run of 63 starting 2 before the end is cut; the next line starts after its value.
        CodedCase{"RunCutAtTheLineEnd", Bytes({1,    2,    3, 4, 5, 6, 7, 8, 9, 10, 0xFF, 0x77,
                                               0xC3, 0x11, 9, 9, 9, 9, 9, 9, 9, 9,  9}),
                  Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x77, 0x77}),
                  Bytes({0x11, 0x11, 0x11, 9, 9, 9, 9, 9, 9, 9, 9, 9})},
        CodedCase{"HighByteAsARunOfOne", Bytes({0xC1, 0xC5, 0xCB, 1, 0xCC, 2}),
                  Bytes({0xC5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
                  Bytes({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2})},
        // C0h takes its value byte and stands for nothing.
        CodedCase{"CountZero", Bytes({0xC0, 0x99, 0xCC, 3, 0xCC, 4}),
                  Bytes({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}),
                  Bytes({4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4})},
        // Codes that end before the lines do read the zero memory behind the picture.
        CodedCase{"DataEndingEarly", Bytes({0xC6, 5}), Bytes({5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0}),
                  Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}),
    [](const auto& test) { return test.param.name; });

TEST(RenderPicture, HeightZeroDrawsNothing) {
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture(Picture(320, 4), 8);
  builder.SetWord(f::kHeight, 0);
  auto run = DrawnUpToTheKey(builder);
  EXPECT_EQ(run->viewer->Word(f::kLineIndex), 0);
  EXPECT_EQ(run->video_memory()[0], 0);
}

TEST(RenderPicture, DepthBelowOneIsDrawnAsFourPlanes) {
  formats::ShowpicBuilder builder;
  formats::IndexedImage image{16, 2, std::vector<uint8_t>(32, 0x0F)};
  builder.SetIndexedPicture(image, 4, 0);
  builder.SetWord(f::kDepth, 0);
  auto run = DrawnUpToTheKey(builder);
  ASSERT_EQ(run->machine->video().mode().number, 0x12);
  EXPECT_EQ(run->viewer->Word(f::kSourceAdvance), 4 * 2);
  EXPECT_EQ(run->video_memory()[3 * 65536 + 80], 0xFF) << "line 1 of plane 3";
  // One warning, from the check of the file before the run, not from the viewer.
  EXPECT_TRUE(run->seam.warnings.empty());
  EXPECT_EQ(showpic::ValidateShowpicImage(builder.Image()).size(), 1u);
}

TEST(RenderPicture, DataPastSixtyFourKilobytesIsReachedThroughTheNormalisedPointer) {
  formats::ShowpicBuilder builder;
  const auto image = Picture(320, 200);
  builder.SetIndexedPicture(image, 8, /*compression=*/0);  // 64,000 bytes from 12B0h: past 64 KiB
  auto run = DrawnUpToTheKey(builder);
  EXPECT_EQ(run->video_memory()[63999], image.pixels[63999]);
  EXPECT_LT(run->viewer->Word(f::kSourceOffset), 16 + 320);
}

TEST(ViewerMain, WrongAdapterPrintsItsMessageAndLeavesTheScreen) {
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture(Picture(8, 8), 8);
  ViewerRun run(" /CGA", "vga", builder);
  run.Catching([&] { showpic::ViewerMain(*run.viewer); });
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.seam.output, "Inappropriate video card.\r\n");
  EXPECT_EQ(run.machine->video().mode().number, 0x03);
}

TEST(ViewerMain, AKeyEndsTheShowInTextMode) {
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture(Picture(8, 8), 1);
  ViewerRun run(" /HER", "hercules", builder);
  run.seam.on_wait_for_key = [](pc::PcAccess pc) { pc.PressScanCode(0x1C); };
  run.Catching([&] { showpic::ViewerMain(*run.viewer); });
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.machine->GetVideoMode(), 0x07);
  EXPECT_EQ(run.seam.output, "");
}

}  // namespace
