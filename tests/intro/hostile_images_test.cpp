// Images far outside the format still play in bounded time, over the emulated memory.

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/intro_run.hpp"

namespace {

namespace f = intro::field;
using testing_support::IntroRun;
using testing_support::PlainIntro;

// Plays images whose fields lie far beyond the format and checks that the run ends and warns. Each
// case changes the plain intro through its function, IntroRun plays the result, and the text of
// the seam's warnings is then searched for the case's phrase.
struct Hostile {
  std::string name;
  std::function<void(formats::IntroBuilder&)> change;
  std::string warning;  // part of the one warning it gets
};

class HostileImage : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileImage, PlaysItsFramesWithOneWarning) {
  auto builder = PlainIntro();
  GetParam().change(builder);
  IntroRun run(builder);
  // The key at retrace 30 lets the intro leave by itself; the stop at 40 ends a run that has not
  // left by then. Either ending passes.
  run.seam.stop_after = 40;
  run.seam.on_retrace = [](pc::PcAccess pc, uint64_t index) {
    if (index == 30) pc.PressScanCode(0x01);
  };
  run.Run();
  EXPECT_TRUE(run.exit_code.has_value() || run.stopped_code.has_value());
  bool warned = false;
  for (const auto& w : run.seam.warnings) warned |= w.find(GetParam().warning) != std::string::npos;
  EXPECT_TRUE(warned) << GetParam().warning;
}

INSTANTIATE_TEST_SUITE_P(Images, HostileImage,
                         ::testing::Values(
                             // (W + G) x R overflows an int as well as a word.
                             Hostile{"HugeScroller",
                                     [](formats::IntroBuilder& b) {
                                       // Here (49928 + 65000) x 49928 is 5,738,125,184, while a
                                       // 32-bit int ends at 2,147,483,647.
                                       b.SetWord(f::kScrollColumns, 49928);
                                       b.SetWord(f::kGlyphWidth, 65000);
                                       b.SetWord(f::kScrollRows, 49928);
                                     },
                                     "far outside the format"},
                             Hostile{"ThousandsOfRanges",
                                     [](formats::IntroBuilder& b) {
                                       // As the index of the last range this claims 32,768 ranges.
                                       // The loop gives the 20 real slots extreme words too.
                                       b.SetWord(f::kLastRange, 0x7FFF);
                                       for (uint32_t k = 0; k < 20; ++k) {
                                         b.SetWord(f::kRangeStart3, 0, k);
                                         b.SetWord(f::kRangeEnd3, 0xFFFF, k);
                                         b.SetWord(f::kRangeBytes, 0xFFFF, k);
                                       }
                                     },
                                     "past the 20 colour ranges"}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
