#pragma once
// The test programs of tests/cpu/programs, assembled at build time (flat, org 0).

#include <cstdint>
#include <span>

namespace cpu_programs {
std::span<const uint8_t> Hello();
std::span<const uint8_t> RetraceDraw();
std::span<const uint8_t> CountedLoop();
std::span<const uint8_t> KeyboardFilter();
std::span<const uint8_t> InterruptsDisabled();
std::span<const uint8_t> Services();
std::span<const uint8_t> Runaway();
std::span<const uint8_t> Relocated();
std::span<const uint8_t> Strings();
std::span<const uint8_t> DrawAndWait();
}  // namespace cpu_programs
