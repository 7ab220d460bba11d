// Split-screen slides: the line compare moves the picture up into view and down out of it.

#include <gtest/gtest.h>

#include <memory>

#include "platform/video/display_model.hpp"
#include "tests/support/intro_run.hpp"

namespace {

namespace f = intro::field;
using testing_support::IntroRun;
using testing_support::PlainIntro;

// Every split line the slide sets, in order: splitPos at each write of register 18h.
void RecordSplitLines(IntroRun& run, std::vector<int>& lines) {
  // The observer runs long after this function has returned, so the selected register number sits
  // in a shared_ptr that the lambda copies. run and lines are captured by reference and must
  // outlive the slide.
  auto index = std::make_shared<uint8_t>(0);
  run.machine->ObservePortWrites([&run, &lines, index](uint16_t port, uint8_t value) {
    if (port == 0x3D4) *index = value;
    // Port 3D4h selects a register and 3D5h writes it, so only data sent while 18h is selected
    // counts. The program's word is recorded rather than the port value, which holds eight bits: a
    // split of 400 would show up as 90h.
    if (port == 0x3D5 && *index == 0x18) lines.push_back(run.program->Word(f::kSplitPos));
  });
}

// steps counts the writes of register 18h, the starting or final position included: speed 16 takes
// 400 / 16 = 25 moves after the first line, so 26 steps.
struct Slide {
  uint16_t speed;
  std::size_t steps;
  int first, last;
};

class SlideUp : public ::testing::TestWithParam<Slide> {};

TEST_P(SlideUp, EndsWithTheWholePictureShown) {
  auto builder = PlainIntro();
  builder.SetWord(f::kEntrySlideSpeed, GetParam().speed);
  IntroRun run(builder);
  run.machine->SetVideoMode(0x13);
  std::vector<int> lines;
  RecordSplitLines(run, lines);
  intro::SlidePictureUp(*run.program);
  ASSERT_EQ(lines.size(), GetParam().steps);
  EXPECT_EQ(lines.front(), GetParam().first);
  EXPECT_EQ(lines.back(), 0);
  EXPECT_EQ(run.machine->video().LineCompare(), 0);
  // Above the split the screen shows memory from the start address, below it memory from address
  // 0. With the split at 0 the picture fills the screen, whatever the start address still holds.
  EXPECT_EQ(run.machine->video().StartAddress(), 0x7FFF);
}

// Speed 3 goes 400, 397 and so on to 1, which is 134 lines; the next move would pass 0, so a last
// line of 0 makes 135.
INSTANTIATE_TEST_SUITE_P(Speeds, SlideUp,
                         ::testing::Values(Slide{1, 401, 400, 0}, Slide{400, 2, 400, 0},
                                           Slide{16, 26, 400, 0},
                                           Slide{3, 135, 400, 0},       // passes 0: set to 0 last
                                           Slide{0, 401, 400, 0},       // moves as 1
                                           Slide{0xFFFF, 2, 400, 0}));  // moves as 400

class SlideDown : public ::testing::TestWithParam<Slide> {};

TEST_P(SlideDown, RisesPastTheLastScanLine) {
  auto builder = PlainIntro();
  builder.SetWord(f::kExitSlideSpeed, GetParam().speed);
  IntroRun run(builder);
  run.machine->SetVideoMode(0x13);
  std::vector<int> lines;
  RecordSplitLines(run, lines);
  intro::SlidePictureDown(*run.program);
  ASSERT_EQ(lines.size(), GetParam().steps);
  EXPECT_EQ(lines.front(), GetParam().first);
  EXPECT_EQ(lines.back(), GetParam().last);
}

// The slide ends at the first line that is 402 or more, and that line is still written: speed 128
// gives 128, 256, 384, 512. Speeds count as signed here, so 7FFFh is the largest that moves as
// itself.
INSTANTIATE_TEST_SUITE_P(Speeds, SlideDown,
                         ::testing::Values(Slide{1, 402, 1, 402}, Slide{128, 4, 128, 512},
                                           Slide{402, 1, 402, 402},
                                           Slide{0x7FFF, 1, 0x7FFF, 0x7FFF},
                                           Slide{0, 402, 1, 402},         // moves as 1
                                           Slide{0x8000, 402, 1, 402}));  // negative: moves as 1

// 512 is 200h: its low nine bits are all 0, so the last step at speed 128 leaves the same line
// compare with which SlidePictureUp ends.
TEST(SlideDown, SplitLine512ActsAsZero) {
  auto builder = PlainIntro();
  builder.SetWord(f::kExitSlideSpeed, 128);
  IntroRun run(builder);
  run.machine->SetVideoMode(0x13);
  intro::SlidePictureDown(*run.program);
  EXPECT_EQ(run.machine->video().LineCompare(), 0);
}

// Bits 0 to 7 of the line go to register 18h and bit 8 to bit 4 of register 07h: 400 is 190h,
// which gives 90h and a set bit.
struct SplitCase {
  uint16_t line;
  uint8_t reg18;
  bool overflow_bit4;
};

class SetSplitLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SetSplitLine, SetsNineBitsAndClearsTheTenth) {
  IntroRun run(PlainIntro());
  run.machine->SetVideoMode(0x13);
  // EFh leaves just bit 4 clear, so a changed neighbour shows in the check that ORs 10h back in.
  // In register 09h the tenth bit is bit 6, hence FFh becomes BFh.
  run.machine->video().SetCrtc(0x07, 0xEF);  // every other bit set: they must stay
  run.machine->video().SetCrtc(0x09, 0xFF);
  intro::SetSplitLine(*run.program, GetParam().line);
  const auto& video = run.machine->video();
  EXPECT_EQ(video.crtc(0x18), GetParam().reg18);
  EXPECT_EQ((video.crtc(0x07) & 0x10) != 0, GetParam().overflow_bit4);
  EXPECT_EQ(video.crtc(0x07) | 0x10, 0xFF);
  EXPECT_EQ(video.crtc(0x09), 0xBF);
}

INSTANTIATE_TEST_SUITE_P(Lines, SetSplitLine,
                         ::testing::Values(SplitCase{400, 0x90, true}, SplitCase{255, 0xFF, false},
                                           SplitCase{0, 0x00, false}, SplitCase{512, 0x00, false},
                                           SplitCase{0xFFFF, 0xFF, true}));

TEST(SlidePictureUp, ShowsThePicturesFirstRowOnTheSplitLineAndBlackAbove) {
  IntroRun run(PlainIntro());
  run.machine->SetVideoMode(0x13);
  pc::DisplayModel display(nullptr);
  pc::Frame frame;
  int split = -1;
  // The frame has to be rendered inside the hook, because the line compare is back at 0 once the
  // slide returns. The slide stops at 301 only if its speed divides 400 - 301 = 99.
  run.seam.on_retrace = [&](pc::PcAccess pc, uint64_t) {
    if (pc.video().LineCompare() == 301) {
      display.Render(pc.video(), 0, frame);
      split = 301;
    }
  };
  intro::SlidePictureUp(*run.program);
  ASSERT_EQ(split, 301) << "the split stood at scan line 301 at one retrace";
  const uint8_t first_row_pixel = run.program->Byte(f::kPicturePixels, 10);
  EXPECT_EQ(frame.ScanLine(300)[10], 0) << "above the split: memory nothing draws in";
  EXPECT_EQ(frame.ScanLine(0)[10], 0);
  EXPECT_EQ(frame.ScanLine(301)[10], first_row_pixel);
  // Each picture row covers two scan lines, so row 0 fills 301 and 302 and row 1 starts at 303.
  EXPECT_EQ(frame.ScanLine(302)[10], first_row_pixel);
  EXPECT_EQ(frame.ScanLine(303)[10], run.program->Byte(f::kPicturePixels, 320 + 10));
}

}  // namespace
