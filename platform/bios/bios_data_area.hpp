#pragma once
// Fields of the BIOS data area (segment 0040h) and fixed places in the BIOS ROM that the
// emulated BIOS keeps up to date.

#include <cstdint>

#include "platform/address.hpp"

namespace pc::bda {

inline constexpr uint16_t kSegment = 0x0040;
constexpr FarPtr At(uint16_t offset) {
  return {kSegment, offset};
}

inline constexpr uint16_t kShiftFlags = 0x17;     // bit 0 right shift, 1 left, 2 ctrl, 3 alt
inline constexpr uint16_t kKeyBufferHead = 0x1A;  // offsets within segment 40h
inline constexpr uint16_t kKeyBufferTail = 0x1C;
inline constexpr uint16_t kKeyBufferFirst = 0x1E;  // 16 words, 1Eh-3Dh
inline constexpr uint16_t kKeyBufferEnd = 0x3E;
inline constexpr uint16_t kVideoMode = 0x49;
inline constexpr uint16_t kTextColumns = 0x4A;
inline constexpr uint16_t kCursorPosition = 0x50;  // page 0: column byte, then row byte
inline constexpr uint16_t kCrtcPort = 0x63;
inline constexpr uint16_t kTimerTicks = 0x6C;
inline constexpr uint16_t kKeyBufferStartPtr = 0x80;
inline constexpr uint16_t kKeyBufferEndPtr = 0x82;
inline constexpr uint16_t kTextRowsMinusOne = 0x84;
inline constexpr uint16_t kKeyboardStatus3 = 0x96;  // bit 1: last code was E0h

}  // namespace pc::bda

namespace pc::rom {

inline constexpr uint16_t kBiosSegment = 0xF000;
inline constexpr FarPtr kKeyboardInterruptHandler{kBiosSegment, 0xE987};
inline constexpr FarPtr kReturnFromInterrupt{kBiosSegment, 0xFF53};
inline constexpr FarPtr kVideoRomSignature{0xC000, 0x0000};
// The video BIOS's static functionality table (supported-mode masks in bytes 0-2).
inline constexpr FarPtr kStaticFunctionalityTable{kBiosSegment, 0x0100};

}  // namespace pc::rom
