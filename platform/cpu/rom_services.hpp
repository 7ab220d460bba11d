#pragma once
// The BIOS and DOS services a program's own code reaches through the vector table: each
// sits at an entry point in the ROM segment, where the processor hands over to native code
// that calls the PC's operations (pc.hpp) and returns as an IRET does.
//
//   INT 10h  F000:F065  video: 00h mode, 0Fh get mode, 10h palette (00h, 10h, 12h, 17h),
//                       1Bh display state
//   INT 16h  F000:E82E  keyboard: 00h/10h read (waits), 01h/11h peek
//   INT 1Ah  F000:FE6E  time of day: 00h ticks
//   INT 21h  F000:D100  DOS: 00h, 4Ch exit; 02h character, 09h text; 25h/35h vectors;
//                       30h version; 51h/62h PSP
//   INT 20h  F000:D120  DOS: exit
//   INT 9    F000:E987  the keyboard BIOS handler (Pc); every other vector n leads to
//                       F000:D000+n, where the run ends naming the interrupt.

#include <cstdint>
#include <optional>

#include "platform/address.hpp"
#include "platform/bios/bios_data_area.hpp"
#include "platform/cpu/registers.hpp"
#include "platform/pc.hpp"

namespace pc::cpu {

inline constexpr uint32_t kRomStart = 0xF0000;

enum class Service : uint8_t {
  kVideo,
  kKeyboard,
  kTimeOfDay,
  kDos,
  kDosTerminate,
  kKeyboardInterrupt,    // the Pc's own handler
  kReturnFromInterrupt,  // an IRET
  kUnserved,             // the vector in the entry's low byte
};

struct RomEntry {
  FarPtr address;
  Service service;
  uint8_t vector;  // the vector that leads here at boot
};

inline constexpr FarPtr kUnservedEntries{rom::kBiosSegment, 0xD000};  // + vector
inline constexpr RomEntry kServiceEntries[] = {
    {{rom::kBiosSegment, 0xF065}, Service::kVideo, 0x10},
    {{rom::kBiosSegment, 0xE82E}, Service::kKeyboard, 0x16},
    {{rom::kBiosSegment, 0xFE6E}, Service::kTimeOfDay, 0x1A},
    {{rom::kBiosSegment, 0xD100}, Service::kDos, 0x21},
    {{rom::kBiosSegment, 0xD120}, Service::kDosTerminate, 0x20},
    {rom::kKeyboardInterruptHandler, Service::kKeyboardInterrupt, 0x09},
};

// The entry at `address`, or none where no service begins.
std::optional<RomEntry> FindRomEntry(FarPtr address);

// Points every vector at its entry, as the machine boots for a program's own code.
void InstallVectors(Memory& memory);

enum class ServiceResult {
  kReturn,        // done: return to the caller
  kWaitAndRetry,  // waiting (for a key): let interrupts in, then enter the service again
};

// Runs the service with the caller's registers. A request this machine does not serve ends
// the run (RunStopped) naming the interrupt and AH; DOS exit throws ProgramExit.
ServiceResult RunService(Pc& pc, const RomEntry& entry, Registers& registers);

}  // namespace pc::cpu
