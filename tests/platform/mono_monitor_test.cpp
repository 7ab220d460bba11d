// Monochrome monitors on machines whose adapters drive colour modes: the analog one of a
// VGA shows the green signal in the tint, and its BIOS loads palettes as grey; the TTL one
// of an EGA shows a palette value's video and intensity bits.

#include <gtest/gtest.h>

#include <string>

#include "platform/pc.hpp"
#include "platform/video/display_model.hpp"
#include "tests/support/recording_seam.hpp"

namespace {

using testing_support::RecordingSeam;

pc::Pc::Config On(const char* machine, pc::MonoTint tint) {
  pc::Pc::Config config;
  config.machine = pc::FindMachineProfile(machine);
  config.mono_tint = tint;
  return config;
}

pc::Frame Render(const pc::Pc& machine) {
  pc::Frame frame;
  pc::DisplayModel(nullptr).Render(machine.video(), 0, frame);
  return frame;
}

constexpr pc::Rgb kAmberBright{0xFF, 0xB0, 0x00};

// Entry 1 through the BIOS, entry 2 through the DAC ports, each with distinct components so
// that a mix-up of the signals shows.
TEST(AnalogMonoMonitor, ShowsTheGreenSignalAndTheBiosLoadsGrey) {
  RecordingSeam seam;
  pc::Pc machine(On("vga-mono", pc::MonoTint::kAmber), seam);
  machine.SetVideoMode(0x13);
  machine.SetDacRegister(1, 10, 20, 30);  // grey (30*10 + 59*20 + 11*30) / 100 = 18.6 -> 18
  const uint8_t direct[3] = {63, 21, 0};
  machine.WriteDacRun(2, direct);
  EXPECT_EQ(machine.video().dac(1), (pc::DacEntry{18, 18, 18}));
  EXPECT_EQ(machine.video().dac(2), (pc::DacEntry{63, 21, 0})) << "the ports are not the BIOS";

  const pc::Frame frame = Render(machine);
  EXPECT_EQ(frame.colours[1],
            pc::TintAt(pc::MonoTintColours(pc::MonoTint::kAmber), pc::DacLevelTo8Bit(18)));
  EXPECT_EQ(frame.colours[2],
            pc::TintAt(pc::MonoTintColours(pc::MonoTint::kAmber), pc::DacLevelTo8Bit(21)));
  // The mode set's standard palette is grey too: entry 15 (white) at full intensity.
  EXPECT_EQ(frame.colours[15], kAmberBright);
  EXPECT_EQ(frame.colours[0], (pc::Rgb{}));
}

TEST(AnalogMonoMonitor, AColourMonitorShowsTheSameLoadsInColour) {
  RecordingSeam seam;
  pc::Pc machine(On("vga", pc::MonoTint::kAmber), seam);
  machine.SetVideoMode(0x13);
  machine.SetDacRegister(1, 10, 20, 30);
  EXPECT_EQ(machine.video().dac(1), (pc::DacEntry{10, 20, 30}));
  EXPECT_EQ(Render(machine).colours[1], (pc::Rgb{0x28, 0x51, 0x79}));
}

struct TtlCase {
  uint8_t palette_value;
  pc::Rgb expected;  // in the green tint
};

class TtlMonoMonitor : public ::testing::TestWithParam<TtlCase> {};

// Bits 3 (video) and 4 (intensity) of the palette value; the colour bits around them count
// for nothing.
TEST_P(TtlMonoMonitor, ShowsTheVideoAndIntensitySignals) {
  RecordingSeam seam;
  pc::Pc machine(On("ega-mono", pc::MonoTint::kGreen), seam);
  machine.SetVideoMode(0x10);
  machine.SetPaletteRegister(1, GetParam().palette_value);
  machine.SetMapMask(0x01);
  machine.memory().Write8({0xA000, 0}, 0x80);  // pixel (0, 0) value 1
  const pc::Frame frame = Render(machine);
  EXPECT_EQ(frame.colours[frame.pixels[0]], GetParam().expected);
}

constexpr pc::Rgb kGreenNormal{0x22, 0xAA, 0x00}, kGreenBright{0x33, 0xFF, 0x00};

INSTANTIATE_TEST_SUITE_P(Signals, TtlMonoMonitor,
                         ::testing::Values(TtlCase{0x27, {}},             // neither
                                           TtlCase{0x08, kGreenNormal},   // video
                                           TtlCase{0x10, kGreenNormal},   // intensity
                                           TtlCase{0x3F, kGreenBright}),  // both
                         [](const auto& test) {
                           return "value" + std::to_string(test.param.palette_value);
                         });

}  // namespace
