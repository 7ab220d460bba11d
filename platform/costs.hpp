#pragma once
// The emulated cost of every PC operation, in one table. Memory accesses are free; time
// otherwise passes only through these costs and through waits for the vertical retrace.
//
// The figures keep a 64-step fade of 256 entries at about a third of a second, and the
// largest frame an intro may make (20 ranges of 254 entries streamed through the ports, a
// 255-entry copy) well inside one refresh, as its one-frame-per-refresh loop requires.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pc {

struct OperationCosts {
  int64_t bios_call_ns = 10'000;  // any INT 10h/16h/1Ah/21h service
  int64_t port_access_ns = 250;   // one IN or OUT; a DAC run through 3C8h/3C9h costs only these
  // One DAC entry loaded or read by the BIOS block calls (INT 10h AX=1012h, 1017h), on top
  // of their call.
  int64_t bios_block_entry_ns = 20'000;
  // One instruction of a program's own code on the emulated 8086 (platform/cpu/), whatever
  // it is; a repeated string instruction counts as one.
  int64_t instruction_ns = 10;
};

inline constexpr OperationCosts kStandardCosts{};

// --speed F divides every cost by F (F > 0); a cost never drops below 1 ns, so that every
// polling loop still moves the clock.
inline OperationCosts ScaledCosts(double speed) {
  auto scale = [speed](int64_t ns) {
    return std::max<int64_t>(1, std::llround(static_cast<double>(ns) / speed));
  };
  return {scale(kStandardCosts.bios_call_ns), scale(kStandardCosts.port_access_ns),
          scale(kStandardCosts.bios_block_entry_ns), scale(kStandardCosts.instruction_ns)};
}

}  // namespace pc
