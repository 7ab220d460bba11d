// The keyboard interrupt on the 8086: raised between instructions while IF is set, through
// vector 9, so that a program's own handler sees every scan code and can chain to the BIOS.

#include <gtest/gtest.h>

#include <map>

#include "platform/bios/bios_data_area.hpp"
#include "tests/cpu/cpu_programs.hpp"
#include "tests/support/cpu_program.hpp"

namespace {

using testing_support::CpuProgram;
using testing_support::WrapInMz;

// Presses the scan codes at the refreshes given.
void PressAt(CpuProgram& program, std::map<uint64_t, uint8_t> codes) {
  program.seam.on_retrace = [codes](pc::PcAccess pc, uint64_t index) {
    if (const auto it = codes.find(index); it != codes.end()) pc.PressScanCode(it->second);
  };
}

TEST(InterruptsTest, AReplacedHandlerSeesEveryCodeAndChainsToTheBios) {
  CpuProgram program;
  PressAt(program, {{2, 0x1E}, {3, 0x9E}, {4, 0x30}, {5, 0xB0}});  // a, b: make and break
  const auto run = program.Run(WrapInMz(cpu_programs::KeyboardFilter()));
  EXPECT_EQ(run.message, "");
  EXPECT_EQ(run.exit_code, 0);
  // Two keys through the BIOS queue, three codes seen by the filter before the second
  // key was read (the last break comes after the program has ended).
  EXPECT_EQ(program.seam.output, "ab3");
  EXPECT_EQ(program.seam.key_waits, 2);
  EXPECT_TRUE(program.seam.warnings.empty());
  // The vector is the BIOS handler's again.
  EXPECT_EQ(program.pc.memory().ReadFarPtr({0, 0x24}), pc::rom::kKeyboardInterruptHandler);
}

TEST(InterruptsTest, AKeyArrivingWithInterruptsDisabledWaitsForSti) {
  CpuProgram program;
  PressAt(program, {{1, 0x1E}});
  const auto run = program.Run(WrapInMz(cpu_programs::InterruptsDisabled()));
  EXPECT_EQ(run.exit_code, 0) << run.message;
  EXPECT_EQ(program.seam.output, "01");
}

}  // namespace
