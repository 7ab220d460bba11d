// REP MOVS and REP STOS are made at once: memory, registers, instruction count and
// clock end as they do element by element.

#include <gtest/gtest.h>

#include <vector>

#include "tests/cpu/cpu_programs.hpp"
#include "tests/support/cpu_program.hpp"

namespace {

using testing_support::CpuProgram;
using testing_support::WrapInMz;

TEST(StringsTest, AtOnceEndsAsElementByElement) {
  CpuProgram fast({}, {.fast_strings = true}), slow({}, {.fast_strings = false});
  const auto a = fast.Run(WrapInMz(cpu_programs::Strings()));
  const auto b = slow.Run(WrapInMz(cpu_programs::Strings()));
  EXPECT_EQ(a.exit_code, 0) << a.message;
  EXPECT_EQ(b.exit_code, 0) << b.message;
  EXPECT_EQ(a.instructions, b.instructions);
  EXPECT_EQ(a.end_ns, b.end_ns);
  const auto ram_a = fast.pc.memory().ConventionalMemory();
  const auto ram_b = slow.pc.memory().ConventionalMemory();
  EXPECT_TRUE(std::equal(ram_a.begin(), ram_a.end(), ram_b.begin()));
  EXPECT_EQ(fast.pc.video().video_memory(), slow.pc.video().video_memory());
  // The program did write where it meant to.
  EXPECT_EQ(fast.pc.memory().Read16({0x3000, 1998}), 0x1234);
  EXPECT_EQ(fast.pc.video().video_memory()[2100], 0x21);
}

}  // namespace
