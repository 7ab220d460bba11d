#pragma once
// One emulated refresh as the monitor showed it: palette indices for every scan line plus
// the 256 colours they stand for. Hosts scale, convert and store frames; nothing else does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

#include "platform/video/video_modes.hpp"

namespace pc {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  constexpr bool operator==(const Rgb&) const = default;
};

// D1: a 6-bit DAC level v is shown as (v << 2) | (v >> 4).
constexpr uint8_t DacLevelTo8Bit(uint8_t level) {
  level &= 0x3F;
  return static_cast<uint8_t>((level << 2) | (level >> 4));
}
// The 6-bit level nearest an 8-bit one; the inverse of DacLevelTo8Bit on its 64 values.
constexpr uint8_t DacLevelFrom8Bit(uint8_t value) {
  return static_cast<uint8_t>((value * 63 + 127) / 255);
}

struct Frame {
  uint8_t mode = 0;
  int width = 0;       // pixels a scan line
  int height = 0;      // pixel rows of a native capture
  int scan_lines = 0;  // scan lines in `pixels`; a multiple of height
  uint64_t refresh_index = 0;
  int64_t time_ns = 0;                     // emulated time of the retrace start that took it
  RefreshRate refresh_rate = kVgaRefresh;  // the rate the monitor ran at for this mode
  std::vector<uint8_t> pixels;             // width * scan_lines palette indices
  std::array<Rgb, 256> colours{};

  // Frames updated in place (FrameUpdater) count their updates; `changed_lines` then flags
  // (1) each scan line whose pixels or colours may differ from update `serial - 1`. Empty:
  // any line may differ (a frame rendered whole, or the first).
  uint64_t serial = 0;
  std::vector<uint8_t> changed_lines;

  // A size of at least one pixel, whole scan lines a row and pixels for every scan line: a
  // frame that hosts can scale and draw.
  bool IsWellFormed() const {
    if (width <= 0 || height <= 0 || scan_lines <= 0) return false;
    if (scan_lines % height != 0) return false;
    return pixels.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(scan_lines);
  }

  int ScanLinesPerRow() const { return height > 0 ? scan_lines / height : 1; }
  std::span<const uint8_t> ScanLine(int line) const {
    return {pixels.data() + static_cast<std::size_t>(line) * static_cast<std::size_t>(width),
            static_cast<std::size_t>(width)};
  }
  // Native capture row y is scan line y * ScanLinesPerRow() (every other line in mode 13h).
  std::span<const uint8_t> NativeRow(int y) const { return ScanLine(y * ScanLinesPerRow()); }

  // The monitor shows every mode at 4:3; a pixel's width over its height follows from that.
  struct PixelAspect {
    int x_pixels_per_unit, y_pixels_per_unit;
  };
  PixelAspect NativePixelAspect() const {
    const int x = 3 * width, y = 4 * height;
    const int g = std::gcd(x, y);
    return {x / g, y / g};
  }
};

}  // namespace pc
