// The largest frames an intro's data allow still make one frame per refresh, and every frame
// the host takes shows a whole palette, never one half streamed or half copied.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/intro/image_validator.hpp"
#include "formats/intro/script_writer.hpp"
#include "platform/ports.hpp"
#include "tests/support/intro_run.hpp"
#include "tests/support/palette_phase.hpp"

namespace {

namespace f = intro::field;
using formats::ScriptWriter;
using testing_support::DacEntry;
using testing_support::IntroRun;
using testing_support::Phase;
using testing_support::PlainIntro;

// Every range covers entries 1-254 (254 entries, the most a range can hold) with delay 0,
// so each frame turns them 20 times. The copy puts picture entries 0-254 back from entry 0
// (255 entries, the largest copy): it sets the ranges' colours back to the picture's.
constexpr int kRanges = 20, kFirst = 1, kEnd = 255, kEntries = kEnd - kFirst;
constexpr int kCopyEvery = 5;      // frames
constexpr int kFramesAPass = 100;  // a multiple of kCopyEvery, so every pass copies alike
constexpr uint64_t kFrames = 300;  // three passes

// glyphWidth 1 reads one glyph a frame: a pass defines the ranges in its first frame, copies
// in every fifth and removes the ranges again before its Restart, as the format asks.
std::vector<uint8_t> Script(bool copy) {
  ScriptWriter script;
  for (int i = 0; i < kRanges; ++i) script.DefineRange(kFirst, kEnd, 0);
  for (int k = 0; k < kFramesAPass; ++k) {
    if (copy && k % kCopyEvery == 0) script.CopyPalette(0, 255, 0);
    script.Text("A");
  }
  for (int i = 0; i < kRanges; ++i) script.RemoveRange();
  return script.Restart().bytes();
}

struct Limit {
  std::string name;
  int rows, columns;  // the scroller, glyphs 1 pixel wide
  bool copy;
};
void PrintTo(const Limit& c, std::ostream* os) {
  *os << c.name;
}

// The rows lie one after another on the screen, each `columns` pixels long.
formats::IntroBuilder LargestFrameIntro(const Limit& c) {
  auto builder = PlainIntro();
  builder.SetWord(f::kScrollRows, static_cast<uint16_t>(c.rows));
  builder.SetWord(f::kScrollColumns, static_cast<uint16_t>(c.columns));
  builder.SetWord(f::kGlyphWidth, 1);
  builder.SetWord(f::kScrollSpeed, 1);
  builder.SetWord(f::kRowSteps, 0, 0);
  for (int r = 1; r < c.rows; ++r)
    builder.SetWord(f::kRowSteps, static_cast<uint16_t>(c.columns), static_cast<uint32_t>(r));
  for (int col = 0; col < c.columns; ++col)
    builder.SetWord(f::kColumnOffsets, static_cast<uint16_t>(col), static_cast<uint32_t>(col));
  auto area = builder.Bytes(f::kScrollScript);
  std::fill(area.begin(), area.end(), 0);
  builder.SetBytes(f::kScrollScript, Script(c.copy));
  return builder;
}

class LargestFrames : public ::testing::TestWithParam<Limit> {};

// At frame k's retrace the DAC holds what frame k - 1 streamed (the ranges as they stood at
// the retrace before, `rotations` turns) unless frame k copied, which shows the picture's
// colours; in between frame k - 1 turned the ranges 20 times. A retrace during a frame's
// first run or its copy would show two phases at once (-1). Later runs write the same
// colours again, so port 3C8h, which starts every run and the copy, counts them.
TEST_P(LargestFrames, MakeOneFramePerRefreshAndShowWholePalettes) {
  const Limit& c = GetParam();
  const auto builder = LargestFrameIntro(c);
  ASSERT_TRUE(intro::ValidateIntroImage(builder.load_module()).empty()) << "within the format";
  IntroRun run(builder);
  int runs = 0;
  run.machine->ObservePortWrites(
      [&](uint16_t port, uint8_t) { runs += port == pc::ports::kDacWriteIndex; });
  std::vector<int> runs_seen, phases;
  run.RunFrames(kFrames, [&](uint64_t) {
    runs_seen.push_back(runs);
    runs = 0;
    phases.push_back(Phase(
        *run.program, [&](int e) { return DacEntry(*run.machine, e); }, kFirst, kEnd));
  });
  EXPECT_EQ(run.seam.retrace_ns.size(), kFrames) << "the run ends within its last frame";

  std::vector<int> want_runs, want_phases;
  int rotations = 0;  // currentPalette's at the last retrace
  for (uint64_t k = 0; k < kFrames; ++k) {
    const bool copies = c.copy && k % kCopyEvery == 0;
    want_runs.push_back((k == 0 ? 0 : kRanges) + (copies ? 1 : 0));
    if (k == 0 || copies) {
      want_phases.push_back(0);
      rotations = 0;
    } else {
      want_phases.push_back(rotations);
      rotations = (rotations + kRanges) % kEntries;
    }
  }
  EXPECT_EQ(runs_seen, want_runs) << "one frame's runs a refresh";
  EXPECT_EQ(phases, want_phases) << "-1: a palette half written when the frame was taken";
}

INSTANTIATE_TEST_SUITE_P(Format, LargestFrames,
                         ::testing::Values(Limit{"TwentyRangesOf254Entries", 1, 1, false},
                                           Limit{"TwentyRangesAndTheLargestCopy", 1, 1, true},
                                           // Both fill the 32,000-byte buffer: the most pixels a
                                           // frame can draw, and the most rows.
                                           Limit{"TheLargestScrollerWithRangesAndCopy", 4, 7999,
                                                 true},
                                           Limit{"FiftyRowsWithRangesAndCopy", 50, 639, true}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
