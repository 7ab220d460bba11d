// Time on the 8086: every instruction costs the same, port accesses what the costs table
// says, and a retrace wait ends at the refresh our C++ engines reach with WaitRetraceStart.

#include <gtest/gtest.h>

#include <vector>

#include "tests/cpu/cpu_programs.hpp"
#include "tests/support/cpu_program.hpp"

namespace {

using testing_support::CpuProgram;
using testing_support::RecordingSeam;
using testing_support::WrapInMz;

TEST(TimingTest, InstructionsAndPortAccessesCostWhatTheTableSays) {
  for (double speed : {1.0, 4.0}) {
    SCOPED_TRACE(speed);
    pc::Pc::Config config;
    config.speed = speed;
    CpuProgram program(config);
    std::vector<int64_t> writes_ns;
    program.pc.ObservePortWrites([&](uint16_t port, uint8_t) {
      if (port == 0x80) writes_ns.push_back(program.pc.now_ns());
    });
    EXPECT_EQ(program.Run(WrapInMz(cpu_programs::CountedLoop())).exit_code, 0);
    ASSERT_EQ(writes_ns.size(), 2u);
    const pc::OperationCosts costs = pc::ScaledCosts(speed);
    // The first OUT, MOV CX and 1,000 LOOPs, then the second OUT's own access.
    EXPECT_EQ(writes_ns[1] - writes_ns[0], 1002 * costs.instruction_ns + costs.port_access_ns);
  }
}

// How many of the first 16 bytes of video memory hold colour 1, frame by frame.
std::vector<int> PixelsByFrame(RecordingSeam& seam, std::vector<int>& pixels) {
  seam.on_retrace = [&pixels](pc::PcAccess pc, uint64_t) {
    int count = 0;
    for (int i = 0; i < 16; ++i) count += pc.video().video_memory()[i] == 1;
    pixels.push_back(count);
  };
  return pixels;
}

TEST(TimingTest, RetracePollingEndsAtTheRefreshOurEnginesWaitFor) {
  // Our engines' way: a mode set, then WaitRetraceStart before each pixel.
  RecordingSeam reference_seam;
  std::vector<int> reference;
  PixelsByFrame(reference_seam, reference);
  pc::Pc reference_pc({}, reference_seam);
  try {
    reference_pc.SetVideoMode(0x13);
    for (uint16_t i = 0; i < 10; ++i) {
      reference_pc.WaitRetraceStart();
      reference_pc.memory().Write8({0xA000, i}, 1);
    }
    reference_pc.ExitProgram(0);
  } catch (const pc::ProgramExit&) {
  }

  for (bool carry_forward : {true, false}) {
    SCOPED_TRACE(carry_forward);
    CpuProgram program({}, {.carry_polls_forward = carry_forward});
    std::vector<int> pixels;
    PixelsByFrame(program.seam, pixels);
    const auto run = program.Run(WrapInMz(cpu_programs::RetraceDraw()));
    EXPECT_EQ(run.exit_code, 0) << run.message;
    EXPECT_EQ(pixels, reference);
    EXPECT_EQ(program.seam.retrace_ns, reference_seam.retrace_ns);
  }
}

TEST(TimingTest, CarryingPollsForwardChangesNothingButTheSpeed) {
  CpuProgram carried({}, {.carry_polls_forward = true}),
      run_out({}, {.carry_polls_forward = false});
  const auto a = carried.Run(WrapInMz(cpu_programs::RetraceDraw()));
  const auto b = run_out.Run(WrapInMz(cpu_programs::RetraceDraw()));
  EXPECT_EQ(a.end_ns, b.end_ns);
  EXPECT_EQ(a.instructions, b.instructions);
}

}  // namespace
