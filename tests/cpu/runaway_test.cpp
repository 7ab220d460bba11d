// Programs that go wrong end with one line saying what happened and exit code 65, or at the
// host's refresh limit; none hangs, none reaches outside the emulated PC.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/cpu/cpu_programs.hpp"
#include "tests/support/cpu_program.hpp"

namespace {

using testing_support::CpuProgram;
using testing_support::WrapInMz;

constexpr pc::ProgramCpuSettings kShortLeash{.runaway_instructions = 2'000'000};

TEST(RunawayTest, EachWayOfGoingWrongIsNamed) {
  struct Case {
    char tail;
    int exit_code;
    const char* message;
  };
  const Case cases[] = {
      {'a', 65, "without waiting for the retrace, a key or the clock"},
      {'b', 65, "an instruction the processor does not have (0F 0B)"},
      {'c', 65, "jumped to 0000:0010, into the interrupt vector table"},
      {'d', 65, "jumped to A000:0000, into video memory"},
      {'e', 65, "jumped to C800:0000, where there is no memory"},
      {'f', 65, "jumped to F000:1234 in the BIOS ROM, where no service begins"},
      {'g', 65, "wrote to the BIOS ROM at F000:0010"},
      {'h', 65, "INT 33h with AH=00h"},
      {'i', 65, "INT 21h with AH=4Bh"},
      {'j', 65, "HLT with interrupts disabled"},
      {'k', 65, "jumped to C000:0000, where there is no memory"},
      {'l', 65, "jumped to 0000:0000, into the interrupt vector table"},
      {'m', 65, "a division by zero"},
      {'n', 65, "without waiting for the retrace, a key or the clock"},
      {'o', 65, "protected mode"},
      {'p', 75, "test refresh limit"},
      {'q', 65, "without waiting for the retrace, a key or the clock"},
      {'r', 65, "without waiting for the retrace, a key or the clock"},
      {'s', 65, "a division by zero or with a quotient too large"},
      {'t', 65, "a division by zero or with a quotient too large"},
      {'u', 65, "a division by zero or with a quotient too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    CpuProgram program({}, kShortLeash);
    program.seam.stop_after = 20;
    const auto run = program.Run(WrapInMz(cpu_programs::Runaway()), std::string(" ") + c.tail);
    EXPECT_FALSE(run.exited);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_NE(run.message.find(c.message), std::string::npos) << run.message;
    EXPECT_EQ(run.message.find('\n'), std::string::npos);
  }
}

TEST(RunawayTest, TruncatedCodeRunsIntoEmptyMemoryAndIsStopped) {
  CpuProgram program({}, kShortLeash);
  const auto code = cpu_programs::Hello().first(5);  // cut inside its third instruction
  const auto run = program.Run(WrapInMz(code));
  EXPECT_EQ(run.exit_code, 65);
  EXPECT_FALSE(run.message.empty());
}

TEST(RunawayTest, RandomBytesAsCodeEndOneWayOrAnother) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::vector<uint8_t> code(512);
    for (uint8_t& b : code) b = static_cast<uint8_t>(random());
    CpuProgram program({}, kShortLeash);
    program.seam.stop_after = 50;
    const auto run = program.Run(WrapInMz(code));
    if (!run.exited) {
      EXPECT_TRUE(run.exit_code == 65 || run.exit_code == 75) << run.exit_code;
      EXPECT_FALSE(run.message.empty());
    }
  }
}

}  // namespace

// The instruction after a string made at once runs in the same step: a fault there names
// its own address, as element by element.
TEST(RunawayTest, AFaultRightAfterAStringMoveNamesItsOwnAddress) {
  const std::vector<uint8_t> code = {
      0xB9, 0x08, 0x00,  // mov cx, 8
      0xBF, 0x00, 0x02,  // mov di, 200h
      0x0E, 0x07,        // push cs, pop es
      0xF3, 0xAA,        // rep stosb
      0x0F, 0x0B,        // ud2, at offset 000Ah
  };
  for (const bool fast : {true, false}) {
    SCOPED_TRACE(fast);
    CpuProgram program({}, {.fast_strings = fast});
    const auto run = program.Run(WrapInMz(code));
    EXPECT_EQ(run.exit_code, 65);
    EXPECT_NE(run.message.find("(0F 0B) at "), std::string::npos) << run.message;
    EXPECT_NE(run.message.find(":000A"), std::string::npos) << run.message;
  }
}
