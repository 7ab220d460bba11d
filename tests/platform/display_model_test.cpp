// Adapter state to pixels: mode 13h with start address and split, text cells, colours.

#include "platform/video/display_model.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets up a pc::VideoAdapter, renders it through pc::DisplayModel into a pc::Frame and checks
// sizes, pixels and colours. The mode 13h tests share a picture whose pixel values tell which row
// they came from; the text tests write character and attribute pairs and compare pixels with
// palette registers. Changes to the adapter reach the frame only with the next Render, whose
// refresh count decides the blink and cursor phase.
std::optional<pc::TextFont> LoadFont() {
  return pc::TextFont::BuiltIn();
}

TEST(DisplayModel, DacLevelsSpreadOverEightBits) {
  // 63 must reach 255, so a level is scaled by 255 / 63: 21 * 255 / 63 = 85.
  EXPECT_EQ(pc::DacLevelTo8Bit(0), 0);
  EXPECT_EQ(pc::DacLevelTo8Bit(21), 85);
  EXPECT_EQ(pc::DacLevelTo8Bit(42), 170);
  EXPECT_EQ(pc::DacLevelTo8Bit(63), 255);
  // The way back, for pictures given in 8 bits: every level returns exactly.
  for (int level = 0; level < 64; ++level)
    EXPECT_EQ(pc::DacLevelFrom8Bit(pc::DacLevelTo8Bit(static_cast<uint8_t>(level))), level);
}

// The model gets no font, as mode 13h draws no text. Colours run from 1 to 200, which leaves 0 to
// mean memory that the fixture never wrote.
struct Mode13hFixture : ::testing::Test {
  pc::VideoAdapter video;
  pc::DisplayModel display{nullptr};
  pc::Frame frame;
  void SetUp() override {
    ASSERT_TRUE(video.SetMode(0x13));
    // Row r of the picture at byte 320 r holds colour r + 1.
    for (uint32_t i = 0; i < 64000; ++i)
      video.WriteWindow(0xA0000 + i, static_cast<uint8_t>(i / 320 + 1));
  }
  uint8_t At(int x, int scan_line) const { return frame.ScanLine(scan_line)[x]; }
};

TEST_F(Mode13hFixture, EveryRowIsShownOnTwoScanLines) {
  display.Render(video, 0, frame);
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 200);
  EXPECT_EQ(frame.scan_lines, 400);
  EXPECT_EQ(At(0, 0), 1);
  EXPECT_EQ(At(0, 1), 1);
  EXPECT_EQ(At(319, 399), 200);
  EXPECT_EQ(frame.NativeRow(199)[0], 200);
}

TEST_F(Mode13hFixture, SplitShowsMemoryFromByteZeroBelowTheLineCompare) {
  video.SetCrtc(0x0C, 0x7F);  // start address 7FFFh: bytes from 1FFFCh, never written
  video.SetCrtc(0x0D, 0xFF);
  video.SetCrtc(0x18, 101);  // line compare 101 (bits 8 and 9 cleared)
  // Bit 4 of register 07h is bit 8 of the line compare and bit 6 of register 09h is bit 9. Both
  // are clear here, while the 1 in register 09h keeps each row on two scan lines.
  video.SetCrtc(0x07, 0x0F);
  video.SetCrtc(0x09, 0x01);
  display.Render(video, 0, frame);
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(0, 100), 0);
  EXPECT_EQ(At(0, 101), 1) << "the picture's first row starts on the split line";
  EXPECT_EQ(At(0, 102), 1);
  EXPECT_EQ(At(0, 103), 2);
  EXPECT_EQ(At(5, 399), 150);  // (399 - 101) / 2 = 149 -> colour 150
}

TEST_F(Mode13hFixture, StartAddressCountsInFourByteUnits) {
  video.SetCrtc(0x0D, 80);  // 4 * 80 = 320: one row down
  display.Render(video, 0, frame);
  EXPECT_EQ(At(0, 0), 2);
}

TEST_F(Mode13hFixture, ColoursComeFromTheDacThroughThePelMask) {
  video.SetDac(3, {63, 0, 21});
  display.Render(video, 0, frame);
  EXPECT_EQ(frame.colours[3], (pc::Rgb{255, 0, 85}));
  // The mask is ANDed with the pixel value before the DAC lookup: 3 & 1 = 1, so colour 3 looks
  // like colour 1.
  video.Out(0x3C6, 0x01);
  display.Render(video, 0, frame);
  EXPECT_EQ(frame.colours[3], frame.colours[1]);
}

// Sets no mode: it relies on a new adapter being in 80-column colour text.
struct TextFixture : ::testing::Test {
  pc::VideoAdapter video;
  std::optional<pc::TextFont> font = LoadFont();
  pc::Frame frame;
  // A cell takes two bytes, so row 1, column 0 lies at B80A0h with its attribute at B80A1h.
  void Put(int row, int column, uint8_t character, uint8_t attribute) {
    const uint32_t at = 0xB8000 + static_cast<uint32_t>(row * 80 + column) * 2;
    video.WriteWindow(at, character);
    video.WriteWindow(at + 1, attribute);
  }
  // Palette index of pixel (x, y) inside cell (row, column).
  uint8_t Pixel(int row, int column, int x, int y) const {
    return frame.ScanLine(row * 16 + y)[column * 9 + x];
  }
  void SetUp() override { ASSERT_TRUE(font.has_value()) << "console-data font missing"; }
};

TEST_F(TextFixture, NinthColumnRepeatsTheEighthForLineGraphicsOnly) {
  Put(0, 0, 0xC4, 0x07);  // horizontal line: columns 0-7 lit on its row
  Put(0, 1, 0xDB, 0x07);  // full block
  Put(0, 2, 0xB0, 0x07);  // light shade, outside C0h-DFh
  pc::DisplayModel display(&*font);
  display.Render(video, 8, frame);  // cursor phase off
  EXPECT_EQ(frame.width, 720);
  EXPECT_EQ(frame.height, 400);
  const uint8_t fg = video.palette_register(7), bg = video.palette_register(0);
  int lit_rows_of_line = 0;
  for (int y = 0; y < 16; ++y) {
    if (Pixel(0, 0, 7, y) == fg) {
      ++lit_rows_of_line;
      EXPECT_EQ(Pixel(0, 0, 8, y), fg);
    }
    EXPECT_EQ(Pixel(0, 1, 8, y), fg);
    EXPECT_EQ(Pixel(0, 2, 8, y), bg);
  }
  // Without a lit pixel in column 7 the comparison inside the loop would never have run.
  EXPECT_GT(lit_rows_of_line, 0);
}

TEST_F(TextFixture, BlinkHidesTheForegroundInTheSecondHalfOfEvery32Refreshes) {
  // 9Eh is blink (80h), background 1 and foreground 0Eh. In a full block every pixel is
  // foreground, so one pixel is enough.
  Put(0, 0, 0xDB, 0x9E);  // blinking yellow on blue
  pc::DisplayModel display(&*font);
  const uint8_t yellow = video.palette_register(0x0E), blue = video.palette_register(1);
  display.Render(video, 15, frame);
  EXPECT_EQ(Pixel(0, 0, 3, 3), yellow);
  display.Render(video, 16, frame);
  EXPECT_EQ(Pixel(0, 0, 3, 3), blue);
  display.Render(video, 32, frame);
  EXPECT_EQ(Pixel(0, 0, 3, 3), yellow);
}

TEST_F(TextFixture, CursorIsAnUnderlineShownEightOfEverySixteenRefreshes) {
  Put(1, 0, ' ', 0x07);
  video.SetCrtc(0x0F, 80);  // row 1, column 0
  pc::DisplayModel display(&*font);
  const uint8_t fg = video.palette_register(7), bg = video.palette_register(0);
  // Refresh 0 is in the visible half of the cursor's cycle, refresh 8 the first of the hidden
  // half.
  display.Render(video, 0, frame);
  EXPECT_EQ(Pixel(1, 0, 0, 14), fg);
  EXPECT_EQ(Pixel(1, 0, 0, 15), fg);
  EXPECT_EQ(Pixel(1, 0, 0, 13), bg);
  display.Render(video, 8, frame);
  EXPECT_EQ(Pixel(1, 0, 0, 14), bg);
}

}  // namespace
