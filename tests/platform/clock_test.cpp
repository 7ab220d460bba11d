// The emulated clock: retrace starts one period apart, costs from one table, --speed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/pc.hpp"
#include "tests/support/recording_seam.hpp"

namespace {

using testing_support::RecordingSeam;

// Runs pc::Pc operations and compares now_ns() and the retrace times collected by the
// RecordingSeam with exact nanosecond values. Each test builds its seam first and hands it to the
// machine, whose clock starts at 0 and moves on as operations are charged or a retrace is awaited.
// Expected periods come from pc::PeriodNs, so the comparisons are between integers and need no
// tolerance.
constexpr int64_t kPeriod13h = pc::PeriodNs(70.086);

TEST(Clock, RetraceStartsFollowOneAnotherByThePeriod) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  for (int i = 0; i < 3; ++i) machine.WaitRetraceStart();
  ASSERT_EQ(seam.retrace_ns.size(), 3u);
  EXPECT_EQ(seam.retrace_ns[0], kPeriod13h) << "the first retrace is one period after 0";
  EXPECT_EQ(seam.retrace_ns[2], 3 * kPeriod13h);
  EXPECT_EQ(machine.refreshes_taken(), 3u);
}

TEST(Clock, WaitingAtARetraceStartWaitsForTheNextOne) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  machine.WaitRetraceStart();
  EXPECT_EQ(machine.now_ns(), kPeriod13h);
  machine.WaitRetraceStart();  // strictly after now
  EXPECT_EQ(machine.now_ns(), 2 * kPeriod13h);
}

TEST(Clock, StatusPortShowsTheRetraceOnlyAtItsStart) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  EXPECT_EQ(machine.In(0x3DA) & 0x08, 0) << "before the first retrace";
  machine.WaitRetraceStart();
  EXPECT_EQ(machine.In(0x3DA) & 0x08, 0x08);
  // 300 reads of 250 ns take 75,000 ns, more than the 64,000 ns for which the retrace bit stays
  // set.
  for (int i = 0; i < 300; ++i) machine.In(0x3DA);  // 0.25 us each
  EXPECT_EQ(machine.In(0x3DA) & 0x08, 0) << "the retrace is over after 64 us";
}

TEST(Clock, OperationsCostTheirTableTime) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  machine.LoadDacBlock(0, 256, {0x2000, 0});
  // A fixed 10,000 ns for the call plus 20,000 ns for each of the 256 entries: 5,130,000 ns.
  EXPECT_EQ(machine.now_ns(), 10'000 + 256 * 20'000);
  machine.KeyReady();
  EXPECT_EQ(machine.now_ns(), 10'000 + 256 * 20'000 + 10'000);
  machine.Out(0x3C8, 0);
  EXPECT_EQ(machine.now_ns(), 10'000 + 256 * 20'000 + 10'000 + 250);
}

TEST(Clock, SpeedDividesEveryCost) {
  RecordingSeam seam;
  pc::Pc::Config config;
  config.speed = 4;
  pc::Pc machine(config, seam);
  machine.LoadDacBlock(0, 256, {0x2000, 0});
  // 5,130,000 / 4 = 1,282,500 ns. The parts divide evenly too (2,500 and 5,000), so rounding
  // cannot blur the result.
  EXPECT_EQ(machine.now_ns(), (10'000 + 256 * 20'000) / 4);
}

TEST(Clock, AModeSetChangesThePeriodFromTheNextRetraceOn) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  machine.SetVideoMode(0x12);  // 59.94 Hz
  for (int i = 0; i < 3; ++i) machine.WaitRetraceStart();
  const int64_t period12h = pc::PeriodNs(59.94);
  // The retrace already due keeps its time from the start-up mode; the new period counts from
  // there.
  EXPECT_EQ(seam.retrace_ns[0], kPeriod13h) << "the phase is kept";
  EXPECT_EQ(seam.retrace_ns[1] - seam.retrace_ns[0], period12h);
  EXPECT_EQ(seam.retrace_ns[2] - seam.retrace_ns[1], period12h);
}

struct RateCase {
  const char* machine;
  uint8_t mode;
  double hertz;
};

class RefreshRates : public ::testing::TestWithParam<RateCase> {};

// Each machine's adapter times the modes as its hardware did: a VGA double-scans the 200-line
// modes and runs every mode of 350 or 400 lines at 70.086 Hz and 480 lines at 59.94 Hz; an
// EGA or a CGA runs every mode at 60 Hz, a Hercules card at 50 Hz.
TEST_P(RefreshRates, FollowTheMachinesHardware) {
  RecordingSeam seam;
  pc::Pc::Config config;
  config.machine = pc::FindMachineProfile(GetParam().machine);
  pc::Pc machine(config, seam);
  machine.SetVideoMode(GetParam().mode);
  for (int i = 0; i < 3; ++i) machine.WaitRetraceStart();
  // The second interval is measured because the first retrace still falls where the start-up mode
  // put it.
  EXPECT_EQ(seam.retrace_ns[2] - seam.retrace_ns[1], pc::PeriodNs(GetParam().hertz));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefreshRates,
    ::testing::Values(RateCase{"vga", 0x03, 70.086}, RateCase{"vga", 0x06, 70.086},
                      RateCase{"vga", 0x10, 70.086}, RateCase{"vga", 0x12, 59.94},
                      RateCase{"vga-mono", 0x07, 70.086}, RateCase{"ega", 0x03, 60.0},
                      RateCase{"ega", 0x10, 60.0}, RateCase{"ega-mono", 0x07, 60.0},
                      RateCase{"ega", 0x13, 60.0}, RateCase{"cga", 0x06, 60.0},
                      RateCase{"hercules", 0x07, 50.0}),
    [](const auto& test) {
      // gtest wants unique names without dashes. The mode prints in decimal, so "vga-mono" in mode
      // 07h becomes "vga_mono_mode7" and 10h becomes "mode16".
      std::string name =
          std::string(test.param.machine) + "_mode" + std::to_string(test.param.mode);
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

TEST(Clock, AFrameDuringALongDacLoadShowsItPartDone) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  std::vector<pc::DacEntry> seen;
  // Runs in the middle of whichever operation crosses the retrace, so it sees the DAC as it stands
  // at that moment.
  seam.on_retrace = [&](pc::PcAccess pc, uint64_t) {
    seen = {pc.video().dac(0), pc.video().dac(255)};
  };
  machine.SetVideoMode(0x13);
  // 256 entries of three bytes, all at the highest level, 3Fh.
  for (uint32_t i = 0; i < 768; ++i) machine.memory().Write8({0x2000, uint16_t(i)}, 0x3F);
  while (machine.now_ns() < kPeriod13h - 2'000'000) machine.KeyReady();
  // The loop above stops about 2 ms before the retrace. With 20 us an entry, roughly the first
  // hundred are loaded by then: entry 0 is new, entry 255 still black.
  machine.LoadDacBlock(0, 256, {0x2000, 0});  // 5 ms, across the retrace
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (pc::DacEntry{0x3F, 0x3F, 0x3F}));
  EXPECT_EQ(seen[1], (pc::DacEntry{0, 0, 0}));
}

}  // namespace
