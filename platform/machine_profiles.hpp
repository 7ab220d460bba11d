#pragma once
// The machines a program can be run on: which adapter answers which probe.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/video/mono_tint.hpp"
#include "platform/video/video_modes.hpp"

namespace pc {

enum class RetraceStatus : uint8_t { kClear, kNeverSet, kHerculesToggles };

struct MachineProfile {
  std::string_view name;
  bool has_video_rom;                   // AA55h at C000:0000
  bool answers_display_state;           // INT 10h AX=1B00h returns 1Bh
  std::array<uint8_t, 3> static_table;  // supported-mode masks, when it answers
  uint8_t start_mode;
  RetraceStatus port_3ba_bit7;
  bool ega_colours;  // palette registers show rgbRGB directly (no DAC)
  RefreshTiming refresh_timing;
  Monitor monitor;
};

// clang-format off
inline constexpr std::array kMachineProfiles = {
    //             name        ROM    1B00h  static table        start  3BAh bit 7
    //             EGA colours  refresh                 monitor
    MachineProfile{"vga",      true,  true,  {0xFF, 0xE0, 0x0F}, 0x03, RetraceStatus::kClear,
                   false,       RefreshTiming::kVga,      Monitor::kColour},
    MachineProfile{"vga-mono", true,  true,  {0xFF, 0xE0, 0x0F}, 0x07, RetraceStatus::kNeverSet,
                   false,       RefreshTiming::kVga,      Monitor::kAnalogMono},
    MachineProfile{"ega",      true,  false, {},                 0x03, RetraceStatus::kClear,
                   true,        RefreshTiming::kEgaOrCga, Monitor::kColour},
    MachineProfile{"ega-mono", true,  false, {},                 0x07, RetraceStatus::kNeverSet,
                   true,        RefreshTiming::kEgaOrCga, Monitor::kTtlMono},
    MachineProfile{"cga",      false, false, {},                 0x03, RetraceStatus::kClear,
                   false,       RefreshTiming::kEgaOrCga, Monitor::kColour},
    MachineProfile{"hercules", false, false, {},                 0x07, RetraceStatus::kHerculesToggles,
                   false,       RefreshTiming::kHercules, Monitor::kTtlMono},
};
// clang-format on

constexpr const MachineProfile& DefaultMachine() {
  return kMachineProfiles[0];
}

constexpr const MachineProfile* FindMachineProfile(std::string_view name) {
  for (const auto& profile : kMachineProfiles)
    if (profile.name == name) return &profile;
  return nullptr;
}

}  // namespace pc
