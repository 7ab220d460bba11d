#include "host/window/sdl_window_place.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "host/window/stderr_line.hpp"

namespace host {
namespace {

struct DisplayArea {
  SDL_Rect usable;    // what the display leaves to windows: no panels, no docks
  ScreenRect inside;  // where the window's inside may go: that, less the frame around it
  bool framed;        // the window manager's frame is known (and not none)
};

// For `window` (null before it exists) on `display`; nothing when SDL tells no bounds.
std::optional<DisplayArea> AreaFor(int display, SDL_Window* window) {
  DisplayArea area{};
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &area.usable) != 0) return std::nullopt;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (window && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
    top = left = bottom = right = 0;
  area.inside = {area.usable.x + left, area.usable.y + top, area.usable.w - left - right,
                 area.usable.h - top - bottom};
  area.framed = top != 0 || left != 0 || bottom != 0 || right != 0;
  return area;
}

bool IsFullscreen(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

}  // namespace

ScreenRect WindowPlacer::Opening(int integer_scale) {
  // SDL_WINDOWPOS_CENTERED opens on the first display.
  if (const auto area = AreaFor(0, nullptr))
    if (const auto fit =
            FitWindow(area->inside, kOpeningFrameWidth, kOpeningFrameHeight, integer_scale))
      return fit->window;
  const bool scaled = integer_scale > 0;
  return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
          scaled ? kOpeningFrameWidth * integer_scale : kFitWindowWidth,
          scaled ? kOpeningFrameHeight * integer_scale : kFitWindowHeight};
}

WindowPlacer::WindowPlacer(SDL_Window* window, int integer_scale, const ScreenRect& opening)
    : window_(window),
      scale_(integer_scale),
      requested_width_(opening.width),
      requested_height_(opening.height) {
  frame_width_ = kOpeningFrameWidth;
  frame_height_ = kOpeningFrameHeight;
  if (IsFullscreen(window_)) return;
  // Opened on the display it was fitted for and not yet framed, the window is where the
  // fit puts it: asking the display for its usable area again (a round trip) would change
  // nothing. The frame, once known, fits it again (FitFrameOnceKnown).
  int top = 0, left = 0, bottom = 0, right = 0;
  const bool unframed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
                        (top == 0 && left == 0 && bottom == 0 && right == 0);
  if (opening.x != SDL_WINDOWPOS_CENTERED && SDL_GetWindowDisplayIndex(window_) == 0 && unframed) {
    fitted_without_frame_ = true;
    return;
  }
  Place(frame_width_, frame_height_, true, false);
}

bool WindowPlacer::Follow(int frame_width, int frame_height, bool centre) {
  if (!centre && frame_width == frame_width_ && frame_height == frame_height_) return false;
  frame_width_ = frame_width;
  frame_height_ = frame_height;
  if (Place(frame_width, frame_height, centre, true)) return true;
  // No area to fit into: the size asked for, as it comes.
  const int width = frame_width * scale_, height = frame_height * scale_;
  requested_width_ = width;
  requested_height_ = height;
  SDL_SetWindowSize(window_, width, height);
  if (centre) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  return true;
}

void WindowPlacer::FitFrameOnceKnown(bool centre) {
  if (!fitted_without_frame_ || IsFullscreen(window_)) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
      (top == 0 && left == 0 && bottom == 0 && right == 0))
    return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  fitted_without_frame_ = false;
  if (IsRequestedSize(width, height)) Place(frame_width_, frame_height_, centre, false);
  // Otherwise the size is the user's now, and so is the place.
}

bool WindowPlacer::Place(int frame_width, int frame_height, bool centre, bool report) {
  const auto area = AreaFor(SDL_GetWindowDisplayIndex(window_), window_);
  if (!area) return false;
  const bool fullscreen = IsFullscreen(window_);
  std::optional<ScreenPoint> middle;
  if (!centre && !fullscreen) {  // in fullscreen SDL tells the fullscreen geometry
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    middle = ScreenPoint{x + width / 2, y + height / 2};
  }
  const auto fit = FitWindow(area->inside, frame_width, frame_height, scale_, middle);
  if (!fit) return false;
  const std::pair<int, int> size{frame_width, frame_height};
  if (report && fit->factor < scale_ &&
      std::find(shrink_reported_.begin(), shrink_reported_.end(), size) == shrink_reported_.end()) {
    shrink_reported_.push_back(size);
    const auto text = [](int n) { return std::to_string(n); };
    SayOnStderr("scale " + text(scale_) + " does not fit " + text(frame_width) + "x" +
                text(frame_height) + " frames on a " + text(area->usable.w) + "x" +
                text(area->usable.h) + " screen; " +
                (fit->factor > 0 ? text(fit->factor) + " is used"
                                 : std::string("they fill a 4:3 window instead")));
  }
  fitted_without_frame_ = !area->framed;
  requested_width_ = fit->window.width;
  requested_height_ = fit->window.height;
  // In fullscreen SDL keeps both for the window it goes back to.
  int width = 0, height = 0, x = 0, y = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (fullscreen || width != fit->window.width || height != fit->window.height)
    SDL_SetWindowSize(window_, fit->window.width, fit->window.height);
  SDL_GetWindowPosition(window_, &x, &y);
  if (fullscreen || x != fit->window.x || y != fit->window.y)
    SDL_SetWindowPosition(window_, fit->window.x, fit->window.y);
  return true;
}

}  // namespace host
