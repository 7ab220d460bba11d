#pragma once
// What a headless run gets when it is given no keys, and how much command tail DOS passes:
// the same for the programs and for every host that embeds them (the Python module).

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace host {

// A headless intro gets Esc after 30 seconds of refreshes.
inline constexpr uint64_t kHeadlessEscRefresh = 2103;
// A headless picture shows this long after the viewer starts to wait, then the viewer gets
// Enter, so that a recording shows it.
inline constexpr std::chrono::seconds kHeadlessPictureHold{3};
// The most characters of a command tail DOS passes to a program; the rest is cut.
inline constexpr std::size_t kMaxCommandTail = 126;

}  // namespace host
