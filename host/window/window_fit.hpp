#pragma once
// How big a window is and where it goes, so that all of it can be seen: the arithmetic,
// apart from SDL, so that it can be checked case by case.

#include <algorithm>
#include <cstdint>
#include <optional>

namespace host {

// Without an integer scale the window opens at this size, or the largest 4:3 that fits.
inline constexpr int kFitWindowWidth = 960, kFitWindowHeight = 720;

// A rectangle in screen coordinates: the area of a display windows may take, or a window.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
  int x = 0, y = 0;
};

struct WindowFit {
  int factor = 0;  // each native pixel shows as factor x factor; 0: the picture fills 4:3
  ScreenRect window;
  bool operator==(const WindowFit&) const = default;
};

// The window for a frame of the given native size inside `area` (the display's usable
// bounds less the window manager's frame around the window).
// integer_scale N > 0: the frame at the largest whole factor up to N that fits; when not even
// 1 does, the largest 4:3 window that fits (PlaceContent then fills it at 4:3).
// integer_scale 0: kFitWindowWidth x kFitWindowHeight, or the largest 4:3 window that fits;
// the frame size is not used.
// The window's middle goes to `centre` (the middle of `area` when none is given), moved as
// little as needed for the whole window to lie inside `area`.
// Nothing when the area is empty or, with an integer scale, the frame is.
inline std::optional<WindowFit> FitWindow(const ScreenRect& area, int frame_width, int frame_height,
                                          int integer_scale,
                                          std::optional<ScreenPoint> centre = std::nullopt) {
  if (area.width <= 0 || area.height <= 0) return std::nullopt;
  if (integer_scale > 0 && (frame_width <= 0 || frame_height <= 0)) return std::nullopt;
  WindowFit fit;
  int width = kFitWindowWidth, height = kFitWindowHeight;
  if (integer_scale > 0) {
    // Dividing first: no product of a large scale and frame size to overflow.
    fit.factor = std::min({integer_scale, area.width / frame_width, area.height / frame_height});
    width = frame_width * std::max(fit.factor, 1);
    height = frame_height * std::max(fit.factor, 1);
  }
  if (width > area.width || height > area.height) {
    width = area.width;
    height = area.height;
    if (int64_t{area.width} * 3 <= int64_t{area.height} * 4)
      height = static_cast<int>(int64_t{area.width} * 3 / 4);
    else
      width = static_cast<int>(int64_t{area.height} * 4 / 3);
    width = std::max(width, 1);
    height = std::max(height, 1);
  }
  const ScreenPoint middle =
      centre.value_or(ScreenPoint{area.x + area.width / 2, area.y + area.height / 2});
  const auto place = [](int at, int size, int start, int room) {
    return std::clamp(at - size / 2, start, start + room - size);
  };
  fit.window = {place(middle.x, width, area.x, area.width),
                place(middle.y, height, area.y, area.height), width, height};
  return fit;
}

}  // namespace host
