// The BIOS and DOS services and the ports, as a program's own code reaches them.

#include <gtest/gtest.h>

#include "tests/cpu/cpu_programs.hpp"
#include "tests/support/cpu_program.hpp"

namespace {

using testing_support::CpuProgram;
using testing_support::WrapInMz;

TEST(ServicesTest, EveryServiceAPlayerUsesAnswers) {
  CpuProgram program;
  const auto run = program.Run(WrapInMz(cpu_programs::Services()));
  EXPECT_EQ(run.message, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(program.seam.output, "ABCDEFGHI");
  EXPECT_EQ(program.pc.video().mode().number, 0x13);
}

}  // namespace
