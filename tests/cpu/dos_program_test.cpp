// Loading and DOS: the MZ loader (relocations, the PSP with its command tail, registers),
// text output and exit codes, and loads DOS would refuse.

#include <gtest/gtest.h>

#include <vector>

#include "tests/cpu/cpu_programs.hpp"
#include "tests/support/cpu_program.hpp"

namespace {

using testing_support::CpuProgram;
using testing_support::WrapInMz;

TEST(DosProgramTest, PrintsItsCommandTailAndExitsWithItsCode) {
  CpuProgram program;
  const auto run = program.Run(WrapInMz(cpu_programs::Hello()), " /VER abc");
  EXPECT_EQ(run.message, "");
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exit_code, 42);
  EXPECT_EQ(program.seam.output, "tail=[ /VER abc]");
}

TEST(DosProgramTest, AppliesRelocationsAtTheLoadSegment) {
  CpuProgram relocated, unrelocated;
  EXPECT_EQ(relocated.Run(WrapInMz(cpu_programs::Relocated(), {{2, 0}})).exit_code, 0);
  EXPECT_EQ(unrelocated.Run(WrapInMz(cpu_programs::Relocated())).exit_code, 1);
}

TEST(DosProgramTest, RefusesWhatDosWouldNotLoad) {
  // A relocation table that runs past the end of the file.
  std::vector<uint8_t> cut = WrapInMz(cpu_programs::Hello(), {{2, 0}});
  cut[0x06] = 0xFF;  // 255 entries
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* message;
  };
  const Case cases[] = {
      {"empty", {}, "the file is empty"},
      {"no signature", {'X', 'Y', 0, 0}, "no MZ signature"},
      {"relocations", cut, "relocation table (255 entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CpuProgram program;
    const auto run = program.Run(c.file);
    EXPECT_FALSE(run.exited);
    EXPECT_NE(run.message.find(c.message), std::string::npos) << run.message;
  }
}

}  // namespace
