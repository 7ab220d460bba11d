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
  int width;         // pixels a captured line (text: 9 or 8 per cell)
  int height;        // pixel rows of a native capture
  int scan_lines;    // scan lines the monitor shows
  int text_columns;  // 0 in graphics modes
  int text_rows;
};

// Hercules graphics has no BIOS mode number; it is reached through the 6845 ports.
inline constexpr uint8_t kHerculesGraphicsMode = 0xF7;

inline constexpr int64_t PeriodNs(double hz) {
  return static_cast<int64_t>(1e9 / hz + 0.5);
}
inline constexpr int64_t PeriodNs(RefreshRate rate) {
  return (1'000'000'000 * rate.denominator + rate.numerator / 2) / rate.numerator;
}

inline constexpr RefreshRate kVgaRefresh{70086, 1000};       // 350 and 400 scan lines
inline constexpr RefreshRate kVga480LineRefresh{5994, 100};  // 480 scan lines
inline constexpr RefreshRate kSixtyHertz{60, 1};
inline constexpr RefreshRate kHerculesRefresh{50, 1};

// The periods the emulation has always used (and the golden runs were made with).
static_assert(PeriodNs(kVgaRefresh) == PeriodNs(70.086));
static_assert(PeriodNs(kVga480LineRefresh) == PeriodNs(59.94));
static_assert(PeriodNs(kSixtyHertz) == PeriodNs(60.0));
static_assert(PeriodNs(kHerculesRefresh) == PeriodNs(50.0));

inline constexpr std::array kVideoModes = {
    VideoModeInfo{0x03, ModeKind::kColourText, 720, 400, 400, 80, 25},
    VideoModeInfo{0x06, ModeKind::kCgaTwoColour, 640, 200, 200, 0, 0},
    VideoModeInfo{0x07, ModeKind::kMonoText, 720, 350, 350, 80, 25},
    VideoModeInfo{0x10, ModeKind::kPlanar16, 640, 350, 350, 0, 0},
    VideoModeInfo{0x12, ModeKind::kPlanar16, 640, 480, 480, 0, 0},
    VideoModeInfo{0x13, ModeKind::kChunky256, 320, 200, 400, 0, 0},
    VideoModeInfo{kHerculesGraphicsMode, ModeKind::kHerculesGraphics, 720, 348, 348, 0, 0},
};

// How a machine's adapter times its refreshes, whatever mode it shows.
enum class RefreshTiming : uint8_t {
  // A VGA runs its 480-line modes at 59.94 Hz and every other mode, the 200-line ones
  // double-scanned, at 70.086 Hz; Hercules graphics is a Hercules card's own 50 Hz.
  kVga,
  kEgaOrCga,  // every mode at 60 Hz
  kHercules,  // text and graphics at 50 Hz
};

constexpr RefreshRate RefreshRateOf(const VideoModeInfo& mode, RefreshTiming timing) {
  switch (timing) {
    case RefreshTiming::kEgaOrCga:
      return kSixtyHertz;
    case RefreshTiming::kHercules:
      return kHerculesRefresh;
    case RefreshTiming::kVga:
      break;
  }
  if (mode.kind == ModeKind::kHerculesGraphics) return kHerculesRefresh;
  return mode.scan_lines == 480 ? kVga480LineRefresh : kVgaRefresh;
}

// Null when the adapter has no such mode.
constexpr const VideoModeInfo* FindVideoMode(uint8_t number) {
  for (const auto& mode : kVideoModes)
    if (mode.number == number) return &mode;
  return nullptr;
}

// note: a vertical retrace lasts about two scan lines of a 31.5 kHz monitor.
inline constexpr int64_t kVerticalRetraceNs = 64'000;

}  // namespace pc
