// Display modes: which adapter and depth are accepted, the line table and geometry each
// gives, and the palettes.

#include <gtest/gtest.h>

#include "formats/showpic/viewer_screens.hpp"
#include "tests/support/viewer_run.hpp"

namespace {

namespace f = showpic::field;
using testing_support::ViewerRun;

// The depth goes into the program image before a ViewerRun is made from it. The cast keeps the
// 16-bit pattern of a signed depth.
formats::ShowpicBuilder WithDepth(int16_t depth) {
  formats::ShowpicBuilder builder;
  builder.SetWord(f::kDepth, static_cast<uint16_t>(depth));
  return builder;
}

// Refused rows stop at accepted and leave the rest at zero, since the test returns before it
// compares those fields.
struct ModeCase {
  std::string name;
  int16_t adapter, depth;
  bool accepted;
  uint8_t mode = 0;  // BIOS mode afterwards, F7h for Hercules graphics
  uint16_t width = 0, lines = 0, bytes_per_line = 0, segment = 0;
  std::vector<std::pair<uint16_t, uint16_t>> line_table = {};  // entry, offset
};

class SetDisplayMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SetDisplayMode, AcceptsOrRefusesBeforeChangingAnything) {
  const ModeCase& c = GetParam();
  // The machine is a VGA in every row. The adapter under test comes from the viewer's field alone,
  // so the CGA and Hercules rows need no machine of their own.
  ViewerRun run("", "vga", WithDepth(c.depth));
  run.viewer->SetWord(f::kActiveAdapter, static_cast<uint16_t>(c.adapter));
  EXPECT_EQ(showpic::SetDisplayMode(*run.viewer), c.accepted);
  if (!c.accepted) {
    EXPECT_EQ(run.machine->video().mode().number, 0x03);
    EXPECT_EQ(run.viewer->Word(f::kScreenLines), 0);
    // Entry 1 is checked because entry 0 is 0 in a filled table too and would not show that the
    // table was left alone.
    EXPECT_EQ(run.viewer->Word(f::kLineTable, 1), 0);
    return;
  }
  EXPECT_EQ(run.machine->video().mode().number, c.mode);
  EXPECT_EQ(run.viewer->Word(f::kScreenWidth), c.width);
  EXPECT_EQ(run.viewer->Word(f::kScreenLines), c.lines);
  EXPECT_EQ(run.viewer->Word(f::kScreenBytesPerLine), c.bytes_per_line);
  EXPECT_EQ(run.viewer->Word(f::kVideoSegment), c.segment);
  for (const auto& [entry, offset] : c.line_table)
    EXPECT_EQ(run.viewer->Word(f::kLineTable, entry), offset) << entry;
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, SetDisplayMode,
    ::testing::Values(
        ModeCase{"CgaDepth1",
                 1,
                 1,
                 true,
                 0x06,
                 640,
                 200,
                 80,
                 0xB800,
                 {{0, 0}, {1, 0x2000}, {2, 0x50}, {3, 0x2050}, {199, 16112}}},
        ModeCase{"CgaDepth4", 1, 4, false},
        ModeCase{"EgaDepth4", 3, 4, true, 0x10, 640, 350, 80, 0xA000, {{349, 349 * 80}}},
        ModeCase{"EgaDepthZero", 3, 0, true, 0x10, 640, 350, 80, 0xA000, {}},
        ModeCase{"EgaDepth8", 3, 8, false},
        ModeCase{"VgaDepth1", 9, 1, true, 0x12, 640, 480, 80, 0xA000, {{479, 479 * 80}}},
        ModeCase{"VgaDepth5", 9, 5, true, 0x13, 320, 200, 320, 0xA000, {{199, 63680}}},
        ModeCase{"VgaDepth8", 9, 8, true, 0x13, 320, 200, 320, 0xA000, {{1, 320}}},
        ModeCase{"HerculesDepth1",
                 7,
                 1,
                 true,
                 0xF7,
                 720,
                 348,
                 90,
                 0xB000,
                 {{0, 0}, {1, 0x2000}, {2, 0x4000}, {3, 0x6000}, {4, 0x5A}, {347, 32316}}},
        ModeCase{"HerculesDepth2", 7, 2, false}, ModeCase{"NoAdapter", -1, 1, false},
        ModeCase{"UnknownAdapter", 2, 1, false}),
    [](const auto& test) { return test.param.name; });

TEST(LoadPalette16, EgaColoursComeFromThreeThresholds) {
  formats::ShowpicBuilder builder = WithDepth(4);
  // The values sit on both sides of the three thresholds: up to 33h is level 0, from 34h level 1,
  // from 78h level 2, from BCh level 3. In the palette register, red level 1 is bit 20h, level 2
  // is bit 04h and level 3 is both.
  const uint8_t levels[] = {0x33, 0x34, 0x77, 0x78, 0xBB, 0xBC};
  const uint8_t red_bits[] = {0x00, 0x20, 0x20, 0x04, 0x04, 0x24};
  std::vector<uint8_t> palette(48, 0);
  // Green and blue stay 0 in these six entries, so the register must equal the red bits alone.
  for (int i = 0; i < 6; ++i) palette[3 * i] = levels[i];
  palette[3 * 6] = 0xFF, palette[3 * 6 + 1] = 0x80;      // (FFh, 80h, 00h)
  palette[3 * 7 + 1] = 0xBC, palette[3 * 7 + 2] = 0x78;  // green level 3, blue level 2
  builder.SetPalette(palette);
  ViewerRun run("", "ega", builder);
  run.viewer->SetWord(f::kActiveAdapter, 3);
  // The palette is loaded by the mode switch, so the test does not call LoadPalette16 itself.
  ASSERT_TRUE(showpic::SetDisplayMode(*run.viewer));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(run.machine->video().palette_register(i), red_bits[i]) << i;
  // Red FFh is level 3 (24h), green 80h is level 2 (02h) and blue 0 adds nothing: 26h.
  EXPECT_EQ(run.machine->video().palette_register(6), 0x26);
  EXPECT_EQ(run.machine->video().palette_register(7), 0x12 | 0x01);
}

TEST(LoadPalette16, VgaLoadsDacRegistersAndIdentityPaletteRegisters) {
  formats::ShowpicBuilder builder = WithDepth(4);
  std::vector<uint8_t> palette(48, 0);
  palette[3 * 5] = 0xFF, palette[3 * 5 + 1] = 0x80, palette[3 * 5 + 2] = 0x03;
  builder.SetPalette(palette);
  ViewerRun run("", "vga", builder);
  run.viewer->SetWord(f::kActiveAdapter, 9);
  ASSERT_TRUE(showpic::SetDisplayMode(*run.viewer));
  // Eight-bit components lose their low two bits: FFh becomes 3Fh, 80h becomes 20h and 03h becomes
  // 0.
  EXPECT_EQ(run.machine->video().dac(5), (pc::DacEntry{0x3F, 0x20, 0x00}));
  // With register i holding i, pixel value i reaches DAC entry i, where the picture's colour was
  // put.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(run.machine->video().palette_register(i), i);
}

TEST(LoadPalette16, DepthOneKeepsTheModesOwnPalette) {
  formats::ShowpicBuilder builder = WithDepth(1);
  builder.SetPalette(std::vector<uint8_t>(48, 0x80));
  ViewerRun run("", "vga", builder);
  run.viewer->SetWord(f::kActiveAdapter, 9);
  ASSERT_TRUE(showpic::SetDisplayMode(*run.viewer));
  // These are the mode's defaults. Had the picture's palette been loaded, register 15 would hold
  // 15 and the components of DAC entry 1 would be 80h >> 2 = 20h.
  EXPECT_EQ(run.machine->video().palette_register(15), 0x3F);
  EXPECT_EQ(run.machine->video().dac(1), (pc::DacEntry{0, 0, 0x2A}));
}

TEST(LoadPalette256, EveryComponentShiftedToSixBits) {
  formats::ShowpicBuilder builder = WithDepth(8);
  std::vector<uint8_t> palette(768);
  // The step of 7 wraps at 256 and varies the low two bits, which the shift must drop. Entry 1 has
  // the bytes 21, 28 and 35, so the DAC gets 5, 7 and 8.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 7);
  builder.SetPalette(palette);
  ViewerRun run("", "vga", builder);
  run.viewer->SetWord(f::kActiveAdapter, 9);
  ASSERT_TRUE(showpic::SetDisplayMode(*run.viewer));
  for (int e = 0; e < 256; ++e) {
    const pc::DacEntry d = run.machine->video().dac(e);
    ASSERT_EQ(d, (pc::DacEntry{uint8_t(palette[3 * e] >> 2), uint8_t(palette[3 * e + 1] >> 2),
                               uint8_t(palette[3 * e + 2] >> 2)}))
        << e;
  }
}

TEST(RestoreTextMode, HerculesLeavesModeSevenWithSixteenKilobytesOfBlanks) {
  ViewerRun run("", "hercules", WithDepth(1));
  run.viewer->SetWord(f::kActiveAdapter, 7);
  ASSERT_TRUE(showpic::SetDisplayMode(*run.viewer));
  // 3FFEh is the last word of the 16 KiB. The mark put there makes a clear that stops short
  // visible.
  run.machine->memory().Write8({0xB000, 0x3FFE}, 0x55);
  showpic::RestoreTextMode(*run.viewer);
  EXPECT_EQ(run.machine->GetVideoMode(), 0x07);
  // A blank is the character 20h in the low byte and the attribute 07h in the high byte.
  EXPECT_EQ(run.machine->memory().Read16({0xB000, 0x3FFE}), 0x0720);
  EXPECT_EQ(run.machine->memory().Read16({0xB000, 0x0000}), 0x0720);
}

TEST(RestoreTextMode, OtherAdaptersLeaveModeThree) {
  ViewerRun run("", "vga", WithDepth(8));
  run.viewer->SetWord(f::kActiveAdapter, 9);
  ASSERT_TRUE(showpic::SetDisplayMode(*run.viewer));
  showpic::RestoreTextMode(*run.viewer);
  EXPECT_EQ(run.machine->GetVideoMode(), 0x03);
}

// The table the tools warn from (a picture larger than the screen) says what the mode
// switch does, for every adapter and depth.
TEST(ViewerScreens, TellWhatTheModeSwitchChooses) {
  const std::pair<int16_t, std::string_view> kAdapters[] = {
      {showpic::kAdapterCga, "CGA"},
      {showpic::kAdapterEga, "EGA"},
      {showpic::kAdapterVga, "VGA"},
      {showpic::kAdapterHercules, "Hercules"}};
  for (const auto& [adapter, name] : kAdapters) {
    for (int16_t depth = 1; depth <= 8; ++depth) {
      // A null screen means that the table has no row for this adapter and depth, and then the
      // viewer must refuse the mode.
      const showpic::ViewerScreen* screen = nullptr;
      for (const auto& s : showpic::kViewerScreens)
        if (s.adapter == name && depth >= s.lowest_depth && depth <= s.highest_depth) screen = &s;
      // Each pair gets a fresh run, so a mode set for one depth cannot pass for the result of the
      // next.
      ViewerRun run("", "vga", WithDepth(depth));
      run.viewer->SetWord(f::kActiveAdapter, static_cast<uint16_t>(adapter));
      ASSERT_EQ(showpic::SetDisplayMode(*run.viewer), screen != nullptr) << name << " " << depth;
      if (screen == nullptr) continue;
      EXPECT_EQ(run.viewer->Word(f::kScreenWidth), screen->info().width) << name << " " << depth;
      EXPECT_EQ(run.viewer->Word(f::kScreenLines), screen->info().height) << name << " " << depth;
    }
  }
}

}  // namespace
