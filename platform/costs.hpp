#pragma once
// The emulated cost of every PC operation, in one table. Memory accesses are free; time
// otherwise passes only through these costs and through waits for the vertical retrace.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pc {

struct OperationCosts {
  int64_t bios_call_ns = 10'000;   // any INT 10h/16h/1Ah/21h service
  int64_t port_access_ns = 1'000;  // one IN or OUT
  int64_t dac_entry_ns = 20'000;   // one DAC entry (three components) written or read
};

inline constexpr OperationCosts kStandardCosts{};

// --speed F divides every cost by F (F > 0); a cost never drops below 1 ns, so that every
// polling loop still moves the clock.
inline OperationCosts ScaledCosts(double speed) {
  auto scale = [speed](int64_t ns) {
    return std::max<int64_t>(1, std::llround(static_cast<double>(ns) / speed));
  };
  return {scale(kStandardCosts.bios_call_ns), scale(kStandardCosts.port_access_ns),
          scale(kStandardCosts.dac_entry_ns)};
}

}  // namespace pc
