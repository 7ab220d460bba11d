// Colour cycling watched at every retrace: when each range rotates in currentPalette, when
// the DAC shows it, and what overlapping ranges leave.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "formats/intro/script_writer.hpp"
#include "tests/support/intro_run.hpp"
#include "tests/support/palette_phase.hpp"

namespace {

namespace f = intro::field;
using formats::ScriptWriter;
using testing_support::IntroRun;
using testing_support::PlainIntro;
using Bytes = std::vector<uint8_t>;
using testing_support::DacEntry;
using testing_support::PaletteEntry;
using testing_support::Phase;
using testing_support::Rgb;

// The plain intro with glyphWidth 1, which reads one script byte a frame: the script's n-th
// glyph byte is read in frame n.
formats::IntroBuilder OneGlyphAFrame(const Bytes& script) {
  auto builder = PlainIntro();
  builder.SetWord(f::kGlyphWidth, 1);
  auto area = builder.Bytes(f::kScrollScript);
  std::fill(area.begin(), area.end(), 0);
  builder.SetBytes(f::kScrollScript, script);
  return builder;
}

// first, first + step, ... up to last.
std::vector<int> Every(int first, int step, int last) {
  std::vector<int> frames;
  for (int k = first; k <= last; k += step) frames.push_back(k);
  return frames;
}

// Glyphs up to frame `frame`, the range, then glyphs enough for every frame of a test.
Bytes DefinedInFrame(int frame, uint8_t first, uint8_t end, uint8_t delay) {
  return ScriptWriter()
      .Text(std::string(static_cast<std::size_t>(frame), 'A'))
      .DefineRange(first, end, delay)
      .Text(std::string(300, 'A'))
      .Restart()
      .bytes();
}

struct Timing {
  std::string name;
  Bytes script;
  int first, end;              // the range's entries
  std::vector<int> rotations;  // the frames that rotate it
  uint64_t frames;
};
void PrintTo(const Timing& t, std::ostream* os) {
  *os << t.name;
}

class RotationTiming : public ::testing::TestWithParam<Timing> {};

// A rotation in frame f shows in currentPalette from frame f + 1's retrace and in the DAC
// from frame f + 2's (frame f + 1 streams it after its retrace). Entries outside the range
// keep the picture's colours throughout.
TEST_P(RotationTiming, RotatesInItsFramesAndTheDacFollowsAFrameLater) {
  const Timing& t = GetParam();
  IntroRun run(OneGlyphAFrame(t.script));
  std::vector<int> palette, dac;
  int outside_changed = 0;
  run.RunFrames(t.frames, [&](uint64_t) {
    palette.push_back(Phase(
        *run.program, [&](int e) { return PaletteEntry(*run.program, f::kCurrentPalette, e); },
        t.first, t.end));
    dac.push_back(Phase(
        *run.program, [&](int e) { return DacEntry(*run.machine, e); }, t.first, t.end));
    for (int e = 0; e < 256; ++e)
      if ((e < t.first || e >= t.end) && PaletteEntry(*run.program, f::kCurrentPalette, e) !=
                                             PaletteEntry(*run.program, f::kPicturePalette, e))
        ++outside_changed;
  });
  std::vector<int> want_palette, want_dac;
  const int n = t.end - t.first;
  for (int k = 0; k < static_cast<int>(t.frames); ++k) {
    int before = 0, streamed = 0;
    for (int r : t.rotations) {
      before += r < k;
      streamed += r <= k - 2;
    }
    want_palette.push_back(before % n);
    want_dac.push_back(streamed % n);
  }
  EXPECT_EQ(palette, want_palette);
  EXPECT_EQ(dac, want_dac);
  EXPECT_EQ(outside_changed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RotationTiming,
    ::testing::Values(
        Timing{"DelayThree", DefinedInFrame(10, 16, 48, 3), 16, 48, Every(10, 4, 26), 29},
        Timing{"DelayZero", DefinedInFrame(10, 16, 48, 0), 16, 48, Every(10, 1, 27), 29},
        Timing{"DelayOne", DefinedInFrame(10, 16, 48, 1), 16, 48, Every(10, 2, 26), 29},
        Timing{"Delay255", DefinedInFrame(10, 16, 48, 255), 16, 48, {10, 266}, 269},
        // P, Q, R, S become Q, R, S, P and are back after four rotations.
        Timing{"EntriesZeroToThree", DefinedInFrame(0, 0, 4, 0), 0, 4, Every(0, 1, 10), 12},
        // One entry: nothing moves.
        Timing{"OneEntry", DefinedInFrame(0, 20, 21, 0), 20, 21, Every(0, 1, 10), 12},
        // Frame 2 removes the range (its countdown then at 2) and defines it again: the new
        // one starts from countdown 0 and rotates in frame 2 itself.
        Timing{"RedefinedRangeCountsFromItsOwnFrame",
               ScriptWriter()
                   .DefineRange(16, 48, 3)
                   .Text("AA")
                   .RemoveRange()
                   .DefineRange(16, 48, 3)
                   .Text(std::string(30, 'A'))
                   .Restart()
                   .bytes(),
               16,
               48,
               {0, 2, 6, 10, 14},
               17}),
    [](const auto& test) { return test.param.name; });

struct Overlap {
  std::string name;
  std::vector<std::array<uint8_t, 2>> ranges;  // first and end entry, delay 0, in this order
  std::vector<int> entries15to22;              // picture entries they hold after frame 0
};
void PrintTo(const Overlap& o, std::ostream* os) {
  *os << o.name;
}

class OverlappingRanges : public ::testing::TestWithParam<Overlap> {};

TEST_P(OverlappingRanges, LaterRangeRotatesWhatTheEarlierOneLeft) {
  const Overlap& o = GetParam();
  ScriptWriter script;
  for (const auto& r : o.ranges) script.DefineRange(r[0], r[1], 0);
  script.Text("AAAA").Restart();
  IntroRun run(OneGlyphAFrame(script.bytes()));
  std::vector<Rgb> palette, dac;
  run.RunFrames(3, [&](uint64_t k) {
    for (int e = 15; e <= 22; ++e) {
      if (k == 1) palette.push_back(PaletteEntry(*run.program, f::kCurrentPalette, e));
      if (k == 2) dac.push_back(DacEntry(*run.machine, e));
    }
  });
  std::vector<Rgb> want;
  for (int e : o.entries15to22) want.push_back(PaletteEntry(*run.program, f::kPicturePalette, e));
  EXPECT_EQ(palette, want) << "currentPalette after frame 0";
  EXPECT_EQ(dac, want) << "the DAC after frame 1's streaming";
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, OverlappingRanges,
    ::testing::Values(
        // Two rotations of the same five entries in one frame.
        Overlap{"SameEntries", {{16, 21}, {16, 21}}, {15, 18, 19, 20, 16, 17, 21, 22}},
        // 16-19 first (17 18 19 16), then 18-21 over 19 16 20 21.
        Overlap{"SharedEntries", {{16, 20}, {18, 22}}, {15, 17, 18, 16, 20, 21, 19, 22}}),
    [](const auto& test) { return test.param.name; });

}  // namespace
