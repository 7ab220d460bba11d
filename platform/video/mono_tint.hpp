#pragma once
// The phosphor colour of the monochrome monitor that shows mode 07h text and Hercules
// graphics: a normal and a bright intensity for each tint the host can name.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/video/frame.hpp"

namespace pc {

enum class MonoTint : uint8_t { kWhite, kAmber, kGreen, kPaperwhite };
// The tint of a machine that is given none.
inline constexpr MonoTint kDefaultMonoTint = MonoTint::kWhite;

// The monitor a machine's adapter drives: a colour one, the analog monochrome monitor of a
// VGA (one intensity: the green signal), or the TTL monochrome monitor of an EGA or a
// Hercules card (two signals: video and intensity).
enum class Monitor : uint8_t { kColour, kAnalogMono, kTtlMono };

struct MonoTintInfo {
  MonoTint tint;
  std::string_view name;
  Rgb normal, bright;
};

// note: white's normal intensity is AAAAAAh like the grey of colour text; the other tints'
// levels are our choice: a phosphor's bright colour with its normal at about two thirds.
inline constexpr std::array kMonoTints = {
    MonoTintInfo{MonoTint::kWhite, "white", {0xAA, 0xAA, 0xAA}, {0xFF, 0xFF, 0xFF}},
    MonoTintInfo{MonoTint::kAmber, "amber", {0xAA, 0x75, 0x00}, {0xFF, 0xB0, 0x00}},
    MonoTintInfo{MonoTint::kGreen, "green", {0x22, 0xAA, 0x00}, {0x33, 0xFF, 0x00}},
    MonoTintInfo{MonoTint::kPaperwhite, "paperwhite", {0xA4, 0xA6, 0xAA}, {0xF4, 0xF8, 0xFF}},
};

constexpr const MonoTintInfo& MonoTintColours(MonoTint tint) {
  for (const auto& info : kMonoTints)
    if (info.tint == tint) return info;
  return kMonoTints[0];
}

// The tint's colour at `intensity` (0-255) of its bright level, as an analog monochrome
// monitor shows a level of its one signal.
constexpr Rgb TintAt(const MonoTintInfo& tint, uint8_t intensity) {
  auto scale = [intensity](uint8_t level) {
    return static_cast<uint8_t>((level * intensity + 127) / 255);
  };
  return {scale(tint.bright.red), scale(tint.bright.green), scale(tint.bright.blue)};
}

// Null when no tint has that name (for `--mono-tint NAME`).
constexpr const MonoTintInfo* FindMonoTint(std::string_view name) {
  for (const auto& info : kMonoTints)
    if (info.name == name) return &info;
  return nullptr;
}

}  // namespace pc
