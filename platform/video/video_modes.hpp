#pragma once
// Geometry and timing of every display mode the adapters can show, defined once.

#include <array>
#include <cstdint>

namespace pc {

enum class ModeKind : uint8_t {
  kColourText,    // 03h: 80x25 cells at B800h
  kMonoText,      // 07h: 80x25 cells at B000h
  kCgaTwoColour,  // 06h: 640x200, one bit a pixel, two banks at B800h
  kPlanar16,      // 10h, 12h: four planes at A000h
  kChunky256,     // 13h: one byte a pixel at A000h
  kHerculesGraphics,
};

// Refreshes a second as an exact fraction: 70.086 Hz is 70086/1000.
struct RefreshRate {
  int64_t numerator;
  int64_t denominator;
};

struct VideoModeInfo {
  uint8_t number;
  ModeKind kind;
  int width;       // pixels a captured line (text: 9 or 8 per cell)
  int height;      // pixel rows of a native capture
  int scan_lines;  // scan lines the monitor shows
  int64_t refresh_period_ns;
  int text_columns;  // 0 in graphics modes
  int text_rows;
  RefreshRate refresh_rate;  // refresh_period_ns is its period, rounded to whole ns
};

// Hercules graphics has no BIOS mode number; it is reached through the 6845 ports.
inline constexpr uint8_t kHerculesGraphicsMode = 0xF7;

inline constexpr int64_t PeriodNs(double hz) {
  return static_cast<int64_t>(1e9 / hz + 0.5);
}
inline constexpr int64_t PeriodNs(RefreshRate rate) {
  return (1'000'000'000 * rate.denominator + rate.numerator / 2) / rate.numerator;
}

inline constexpr RefreshRate kVgaRefresh{70086, 1000};  // 03h and 13h: 70.086 Hz
inline constexpr RefreshRate kMode12hRefresh{5994, 100};
inline constexpr RefreshRate kSixtyHertz{60, 1};
inline constexpr RefreshRate kHerculesRefresh{50, 1};

constexpr VideoModeInfo Mode(uint8_t number, ModeKind kind, int width, int height, int scan_lines,
                             RefreshRate rate, int text_columns, int text_rows) {
  return {number, kind, width, height, scan_lines, PeriodNs(rate), text_columns, text_rows, rate};
}

inline constexpr std::array kVideoModes = {
    Mode(0x03, ModeKind::kColourText, 720, 400, 400, kVgaRefresh, 80, 25),
    Mode(0x06, ModeKind::kCgaTwoColour, 640, 200, 200, kSixtyHertz, 0, 0),
    Mode(0x07, ModeKind::kMonoText, 720, 350, 350, kSixtyHertz, 80, 25),
    Mode(0x10, ModeKind::kPlanar16, 640, 350, 350, kSixtyHertz, 0, 0),
    Mode(0x12, ModeKind::kPlanar16, 640, 480, 480, kMode12hRefresh, 0, 0),
    Mode(0x13, ModeKind::kChunky256, 320, 200, 400, kVgaRefresh, 0, 0),
    Mode(kHerculesGraphicsMode, ModeKind::kHerculesGraphics, 720, 348, 348, kHerculesRefresh, 0, 0),
};

// The periods the emulation has always used (and the golden runs were made with).
static_assert(PeriodNs(kVgaRefresh) == PeriodNs(70.086));
static_assert(PeriodNs(kMode12hRefresh) == PeriodNs(59.94));
static_assert(PeriodNs(kSixtyHertz) == PeriodNs(60.0));
static_assert(PeriodNs(kHerculesRefresh) == PeriodNs(50.0));

// Null when the adapter has no such mode.
constexpr const VideoModeInfo* FindVideoMode(uint8_t number) {
  for (const auto& mode : kVideoModes)
    if (mode.number == number) return &mode;
  return nullptr;
}

// note: a vertical retrace lasts about two scan lines of a 31.5 kHz monitor.
inline constexpr int64_t kVerticalRetraceNs = 64'000;

}  // namespace pc
