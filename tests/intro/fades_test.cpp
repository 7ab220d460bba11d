// Palette fades: 8-bit steps over all 768 bytes, one whole DAC load per step, no waiting.

#include <gtest/gtest.h>

#include "tests/support/intro_run.hpp"

namespace {

namespace f = intro::field;
using testing_support::IntroRun;
using testing_support::PlainIntro;

// Runs the intro's palette fades on an emulated machine and judges them by the DAC bytes they
// leave and the emulated time they take. The tests set a step count or exit effect in the image
// before IntroRun is built from it. Three call a fade directly and compare DAC bytes with the
// expected levels; the last plays a whole intro and samples the DAC at each retrace. The clock
// checks are exact, so one extra DAC load or any wait in those fades would fail them.
constexpr int64_t kDacLoadNs = 10'000 + 256 * 20'000;  // one BIOS call, 256 entries

std::vector<uint8_t> Dac(const pc::Pc& machine) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 256; ++i) {
    const pc::DacEntry e = machine.video().dac(i);
    bytes.insert(bytes.end(), {e.red, e.green, e.blue});
  }
  return bytes;
}

// Bytes come out in field order, which lets a palette field be compared index by index with the
// red, green, blue triples from Dac.
std::vector<uint8_t> Field(intro::Intro& program, const intro::Field& fld) {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < fld.size_bytes(); ++i) bytes.push_back(program.Byte(fld, i));
  return bytes;
}

struct FadeIn {
  // A stored 0 wraps when it is first counted down, which makes 256 steps.
  uint8_t stored_steps;
  int steps_run;
  uint8_t ceiling;  // every component ends at min(target, ceiling)
};

class FadeInPicture : public ::testing::TestWithParam<FadeIn> {};

// With 10 steps a target component of 40 stops at 10, while one of 4 stays at 4 once reached.
TEST_P(FadeInPicture, RaisesEveryComponentOnePerStep) {
  auto builder = PlainIntro();
  builder.SetByte(f::kFadeInSteps, GetParam().stored_steps);
  IntroRun run(builder);
  run.machine->SetVideoMode(0x13);
  // Taken after the mode switch, so that only the fade's own time is measured.
  const int64_t start = run.machine->now_ns();
  intro::FadeInPicture(*run.program);
  EXPECT_EQ(run.machine->now_ns() - start, (GetParam().steps_run + 1) * kDacLoadNs)
      << "one black load, then one load a step";
  const auto target = Field(*run.program, f::kPicturePalette);
  const auto dac = Dac(*run.machine);
  for (std::size_t i = 0; i < target.size(); ++i)
    ASSERT_EQ(dac[i], std::min(target[i], GetParam().ceiling)) << "byte " << i;
  EXPECT_EQ(run.program->Byte(f::kFadeInSteps), 0);
  EXPECT_EQ(Field(*run.program, f::kTargetPalette), target);
  EXPECT_EQ(run.machine->video().video_memory()[12345],
            run.program->Byte(f::kPicturePixels, 12345));
}

INSTANTIATE_TEST_SUITE_P(Steps, FadeInPicture,
                         ::testing::Values(FadeIn{64, 64, 63}, FadeIn{10, 10, 10},
                                           FadeIn{0, 256, 63} /* counted down after each step */));

TEST(FadeTextToBlack, LowersTheTextPaletteByTheStoredSteps) {
  auto builder = PlainIntro();
  builder.SetByte(f::kFadeOutSteps, 20);
  IntroRun run(builder);
  const auto before = Dac(*run.machine);  // text mode's palette, as the machine starts
  intro::FadeTextToBlack(*run.program);
  const auto after = Dac(*run.machine);
  for (std::size_t i = 0; i < before.size(); ++i)
    ASSERT_EQ(after[i], before[i] > 20 ? before[i] - 20 : 0) << "byte " << i;
  EXPECT_EQ(run.program->Byte(f::kFadeOutSteps), 0);
  EXPECT_EQ(run.machine->video().mode().number, 0x03) << "it runs in the start-up mode";
}

TEST(FadeOutToBlack, AlwaysRunsSixtyFourStepsFromTheDacAsItStands) {
  auto builder = PlainIntro();
  builder.SetByte(f::kFadeOutSteps, 5);
  IntroRun run(builder);
  run.machine->SetVideoMode(0x13);
  // This colour is set straight in the DAC, so the fade has to start from what the DAC holds.
  run.machine->video().SetDac(7, {63, 40, 1});  // as cycling might have left it
  const int64_t start = run.machine->now_ns();
  intro::FadeOutToBlack(*run.program);
  EXPECT_EQ(run.machine->now_ns() - start, kDacLoadNs /* the read */ + 64 * kDacLoadNs);
  for (uint8_t b : Dac(*run.machine)) ASSERT_EQ(b, 0);
  EXPECT_EQ(run.program->Byte(f::kFadeOutSteps), 0);
}

TEST(FadeOutToBlack, FramesDuringTheFadeShowItStepByStep) {
  auto builder = PlainIntro();
  builder.SetByte(f::kExitEffect, 2);
  IntroRun run(builder);
  std::vector<uint8_t> red_of_entry_63;
  run.seam.on_retrace = [&](pc::PcAccess pc, uint64_t index) {
    if (index == 2) pc.PressScanCode(0x01);
    // The mode test keeps text-mode colours out of the samples, so the last one belongs to the
    // picture.
    if (pc.video().mode().number == 0x13) red_of_entry_63.push_back(pc.video().dac(63).red);
  };
  run.Run();
  ASSERT_EQ(run.exit_code, 0);
  // 64 steps of 5.13 ms: about 23 refreshes, the colour falling all the way.
  EXPECT_GE(red_of_entry_63.size(), 3u + 22u);
  EXPECT_EQ(red_of_entry_63.back(), 0);
  // The first three samples, up to the retrace with the key press, precede the fall. Equal
  // neighbours still count as sorted.
  EXPECT_TRUE(std::is_sorted(red_of_entry_63.begin() + 3, red_of_entry_63.end(), std::greater<>()));
}

}  // namespace
