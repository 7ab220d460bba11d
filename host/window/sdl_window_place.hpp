#pragma once
// Keeps an SDL window whole inside the usable area of its display (the arithmetic is
// FitWindow's): where it opens, when an integer-scaled window takes a new frame size, and
// again once the window manager's frame around it is known, which is only after it opened.

#include <SDL.h>

#include <utility>
#include <vector>

#include "host/window/window_fit.hpp"

namespace host {

class WindowPlacer {
 public:
  // Native size of the widest mode, text 03h: what an integer-scaled window opens for.
  static constexpr int kOpeningFrameWidth = 720, kOpeningFrameHeight = 400;

  // Where a window opens: fitted on the display SDL centres new windows on. At the size asked
  // for, centred by SDL, when the display tells no bounds.
  static ScreenRect Opening(int integer_scale);

  // For `window`, just opened at `opening`; fits it again now that it exists, unless it is
  // fullscreen (SDL keeps the size it opened at for leaving fullscreen).
  WindowPlacer(SDL_Window* window, int integer_scale, const ScreenRect& opening);

  // The window takes frames of this native size: resized to them (with the scale shrunk if it
  // must, said once on stderr for each size) and moved only as far as it must to stay whole,
  // or centred with `centre`. Nothing when the size is the one it has and not `centre`;
  // false then.
  bool Follow(int frame_width, int frame_height, bool centre);

  // Once the window manager's frame around the window is known the window is fitted again
  // with it, unless the user resized it meanwhile; `centre` as for Follow. Cheap while there
  // is nothing to do: called after events.
  void FitFrameOnceKnown(bool centre);

  // The size this window last asked for: any other came from the user or window manager.
  bool IsRequestedSize(int width, int height) const {
    return width == requested_width_ && height == requested_height_;
  }

 private:
  // Fits the window for frames of this native size; false when the display tells no area.
  bool Place(int frame_width, int frame_height, bool centre, bool report);

  SDL_Window* window_;
  int scale_;
  int requested_width_, requested_height_;
  int frame_width_ = 0, frame_height_ = 0;  // the frame size the window was last fitted for
  bool fitted_without_frame_ = false;       // fitted while the window manager's frame was unknown
  std::vector<std::pair<int, int>> shrink_reported_;  // frame sizes told about on stderr
};

}  // namespace host
