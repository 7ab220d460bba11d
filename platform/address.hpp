#pragma once
// Real-mode addressing: a segment:offset pair names linear address segment*16 + offset,
// taken modulo 1 MiB as on an 8086 (no A20 line).

#include <cstdint>

namespace pc {

inline constexpr uint32_t kAddressSpaceBytes = 1u << 20;

struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;

  // Offsets wrap at 64 KiB within the segment, as every 16-bit index register does.
  constexpr FarPtr Plus(uint32_t delta) const {
    return {segment, static_cast<uint16_t>(offset + delta)};
  }
  constexpr uint32_t Packed() const { return (uint32_t{segment} << 16) | offset; }
  constexpr bool operator==(const FarPtr&) const = default;
};

constexpr uint32_t LinearAddress(FarPtr p) {
  return ((uint32_t{p.segment} << 4) + p.offset) & (kAddressSpaceBytes - 1);
}

}  // namespace pc
