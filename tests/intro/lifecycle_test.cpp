// The intro from start to exit: what each step leaves behind.

#include <gtest/gtest.h>

#include "tests/support/intro_run.hpp"

namespace {

namespace f = intro::field;
using testing_support::IntroRun;
using testing_support::PlainIntro;

// Where interrupt vector 9 points before the intro installs its filter. The vector lies at 0:24h,
// four bytes for each interrupt number.
constexpr pc::FarPtr kBiosKeyboardHandler{0xF000, 0xE987};

// Call this before Run(), and not together with another on_retrace, since it takes that one slot.
// `refresh` is captured by value because the callback runs after this function has returned.
void EscAt(IntroRun& run, uint64_t refresh) {
  run.seam.on_retrace = [refresh](pc::PcAccess pc, uint64_t index) {
    if (index == refresh) pc.PressScanCode(0x01);
  };
}

// The end screen is checked through B800h, where a cell is a character byte and then an attribute
// byte, so column 20 of row 0 is at 40 and 41. The cursor location counts cells instead: 23 line
// feeds from row 0 give 23 * 80 = 1840.
TEST(Lifecycle, StandardRunEndsOnTheEndScreenWithTheExitText) {
  IntroRun run(PlainIntro());
  EscAt(run, 3);
  run.Run();
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.machine->video().mode().number, 0x03);
  std::string expected;
  for (int i = 0; i < 23; ++i) expected += "\n\r";
  EXPECT_EQ(run.seam.output, expected) << "46 bytes, up to the first \"$\"";
  EXPECT_EQ(run.memory().Read8({0xB800, 2 * 20}), 0xDA) << "the end screen's frame";
  EXPECT_EQ(run.memory().Read8({0xB800, 2 * 20 + 1}), 0x08);
  EXPECT_EQ(run.machine->video().CursorLocation(), 23 * 80) << "row 23, column 0";
  EXPECT_TRUE(run.seam.warnings.empty());
}

TEST(Lifecycle, FrameLoopRunsWithFilterPalettePixelCountInPlace) {
  auto builder = PlainIntro();
  // 134h does not fit in a byte, so this width shows that pixelCount takes just the low 8 bits,
  // 34h.
  builder.SetWord(f::kGlyphWidth, 0x0134);
  IntroRun run(builder);
  // The expectations inside the callback prove nothing if retrace 0 never comes; this flag makes
  // that case fail.
  bool checked = false;
  run.seam.on_retrace = [&](pc::PcAccess pc, uint64_t index) {
    if (index != 0) return;
    checked = true;
    EXPECT_EQ(pc.video().mode().number, 0x13);
    EXPECT_EQ(run.machine->memory().ReadFarPtr({0, 0x24}),
              (pc::FarPtr{run.program->Segment(intro::Area::kCode), intro::kKeyboardFilterOffset}));
    // The old handler has to be saved before the vector is replaced, or the exit would have
    // nothing to give back.
    EXPECT_EQ(run.machine->memory().ReadFarPtr(run.program->At(f::kSavedKeyboardVector)),
              kBiosKeyboardHandler);
    for (uint32_t i = 0; i < 768; ++i)
      ASSERT_EQ(run.program->Byte(f::kCurrentPalette, i), run.program->Byte(f::kPicturePalette, i));
    // pixelCount starts at 34h, the low 8 bits of glyphWidth, at or above the threshold 33h:
    // the first frame reads the script (its byte 0) and counts from 0 again.
    EXPECT_EQ(run.program->Word(f::kScriptPos), 0);
    EXPECT_EQ(run.program->Byte(f::kPixelCount), 1);
    pc.PressScanCode(0x01);
  };
  run.Run();
  EXPECT_TRUE(checked);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.memory().ReadFarPtr({0, 0x24}), kBiosKeyboardHandler) << "vector 9 given back";
}

// No selector is set here, so the effect comes from PlainIntro(). Steps of 51 sample entries 0,
// 51, ... 255, the last one ending at palette byte 767, and pixel 63999 is the last of 200 rows of
// 320.
TEST(Lifecycle, EntryEffectOneShowsPictureAndPalette) {
  IntroRun run(PlainIntro());
  run.seam.on_retrace = [&](pc::PcAccess pc, uint64_t index) {
    if (index != 0) return;
    for (uint32_t e = 0; e < 256; e += 51) {
      const pc::DacEntry d = pc.video().dac(static_cast<int>(e));
      EXPECT_EQ(d.red, run.program->Byte(f::kPicturePalette, 3 * e));
      EXPECT_EQ(d.blue, run.program->Byte(f::kPicturePalette, 3 * e + 2));
    }
    EXPECT_EQ(pc.video().video_memory()[63999], run.program->Byte(f::kPicturePixels, 63999));
    EXPECT_EQ(pc.video().video_memory()[0], 1);
    pc.PressScanCode(0x01);
  };
  run.Run();
  EXPECT_EQ(run.exit_code, 0);
}

// An unknown selector is no error: the frame loop still runs, takes Esc and exits with 0. Each
// selector gets its own builder and run, so nothing carries over from the one before.
TEST(Lifecycle, UnknownEntryEffectLeavesTheClearedScreenAndDefaultPalette) {
  for (uint8_t selector : {0, 5, 255}) {
    auto builder = PlainIntro();
    builder.SetByte(f::kEntryEffect, selector);
    IntroRun run(builder);
    run.seam.on_retrace = [&](pc::PcAccess pc, uint64_t index) {
      if (index != 0) return;
      EXPECT_EQ(pc.video().video_memory()[100], 0) << int(selector);
      EXPECT_EQ(pc.video().dac(1), (pc::DacEntry{0, 0, 0x2A})) << "mode 13h's own blue";
      pc.PressScanCode(0x01);
    };
    run.Run();
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST(Lifecycle, EndScreenBytesChoosesHowMuchOfTheScreenIsReplaced) {
  auto builder = PlainIntro();
  // One text row is 80 cells of two bytes, 160 in all. The "Z" at index 160 is the first byte past
  // the count, so a copy one byte too long would show it.
  builder.SetWord(f::kEndScreenBytes, 160);
  builder.SetByte(f::kEndScreen, 'Z', 160);  // first cell of row 1: not copied
  IntroRun run(builder);
  EscAt(run, 0);
  run.Run();
  EXPECT_EQ(run.memory().Read8({0xB800, 2 * 20}), 0xDA);
  EXPECT_EQ(run.memory().Read8({0xB800, 160}), ' ') << "row 1 keeps the mode switch's blanks";
  EXPECT_EQ(run.memory().Read8({0xB800, 161}), 0x07);
}

// A screen is 80 * 25 * 2 = 4000 bytes, so offset 4000 is the first one past it. The oversized
// count is cut to that and reported once, and the run still exits with 0.
TEST(Lifecycle, EndScreenBytesAboveAScreenCopiesOneScreenWithAWarning) {
  auto builder = PlainIntro();
  builder.SetWord(f::kEndScreenBytes, 0xFFFF);
  IntroRun run(builder);
  EscAt(run, 0);
  run.Run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.memory().Read8({0xB800, 2 * 53}), 0xBF);
  EXPECT_EQ(run.memory().Read8({0xB800, 4000}), ' ') << "nothing beyond the screen";
  ASSERT_EQ(run.seam.warnings.size(), 1u);
  EXPECT_NE(run.seam.warnings[0].find("endScreenBytes is 65535"), std::string::npos);
}

TEST(Lifecycle, ExitTextWithoutDollarPrintsItsFiftyBytesWithAWarning) {
  auto builder = PlainIntro();
  // This overwrites both "$" of the standard text, at 46 and 49, so only the field's own length
  // can end the output.
  for (uint32_t i = 0; i < 50; ++i)
    builder.SetByte(f::kExitText, static_cast<uint8_t>('a' + i % 26), i);
  builder.SetByte(f::kEntryTileOrder, '$', 0);  // a "$" right behind it is not reached
  IntroRun run(builder);
  EscAt(run, 0);
  run.Run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.seam.output.size(), 50u);
  ASSERT_EQ(run.seam.warnings.size(), 1u);
}

}  // namespace
