#pragma once
// The window that shows what the emulated monitor shows, and the keyboard in front of it.
//
// Frames are drawn by the window's own nearest-neighbour scaler straight into the window
// surface. A frame that is the next update of the one on screen (pc::FrameUpdater) has only
// the scan lines it names converted and sent to the display, and the same update again costs
// nothing; any other frame is drawn whole. The window sleeps on the display connection
// between frames and reads events only when some have come.
// With vsync, frames go through an SDL renderer that waits for the display's refresh.
//
// Host keys belong to the window: Alt+Enter toggles fullscreen, F12 saves the last frame as
// screenshot-YYYYMMDD-HHMMSS.png in the current folder at native size. Every other key of
// the PC keyboard becomes set-1 scan codes for the PC (see window_keymap.hpp).
//
// One thread uses a Window; SDL's video subsystem is held while any Window is open.
//
// The SDL code lives in its own module (pcwindow.so, beside the program or in its library
// folder), loaded by Open() the first time a window is wanted: a run that opens no window
// never loads SDL and the libraries it brings.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/frame.hpp"

namespace host {

struct WindowOptions {
  std::string title;
  // 0: the picture fills the largest 4:3 area of the window. N: every native pixel shows as
  // N x N (mode 13h at 2: 640x400, every scan line once); the window follows each frame's
  // native size times N until the user resizes it, then the largest whole factor that fits
  // is used (4:3 fitting when not even 1 fits). A frame whose N x N does not fit the screen
  // gets the largest factor that does, said once on stderr (see window_fit.hpp).
  int integer_scale = 0;
  bool vsync = false;  // present through a renderer synchronised with the display
  bool fullscreen = false;
  // F12: saves the frame on screen and gives the line to print ("screenshot saved to ...").
  std::function<std::string(const pc::Frame&)> save_screenshot = nullptr;
};

// Where the picture goes inside a window of the given size (the rest stays black).
struct ContentRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ContentRect&) const = default;
};
inline ContentRect PlaceContent(int window_width, int window_height, int frame_width,
                                int frame_height, int integer_scale) {
  if (window_width <= 0 || window_height <= 0 || frame_width <= 0 || frame_height <= 0) return {};
  if (integer_scale > 0) {
    const int factor = std::min(window_width / frame_width, window_height / frame_height);
    if (factor >= 1) {
      const int width = frame_width * factor, height = frame_height * factor;
      return {(window_width - width) / 2, (window_height - height) / 2, width, height};
    }
  }
  int width = window_width, height = window_height;
  if (int64_t{window_width} * 3 <= int64_t{window_height} * 4)
    height = static_cast<int>(int64_t{window_width} * 3 / 4);
  else
    width = static_cast<int>(int64_t{window_height} * 4 / 3);
  return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

// folder/screenshot-YYYYMMDD-HHMMSS.png for local time `when`, with -1, -2 ... before the
// extension while a file of that name exists.
std::filesystem::path ScreenshotPath(const std::filesystem::path& folder, std::time_t when);

// What F12 does in the programs' windows: the frame at native size as a PNG at ScreenshotPath
// in the current folder. Gives the line to print.
std::string SaveScreenshotInCurrentFolder(const pc::Frame& frame);

class Window {
 public:
  using Clock = std::chrono::steady_clock;

  // Null with a one-line `error` when no window can be opened (no display, say, or no window
  // module). The window opens at 960x720 (720N x 400N with an integer scale), resizable,
  // black; smaller where the screen is (see window_fit.hpp), and never partly off it.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  // Starts loading the window module and connecting to the display on a thread of its own,
  // for a run that will open a window: Open() then only waits for what is left of it, while
  // the program got on with its own start. Nothing shows until Open(). A process that never
  // opens the window waits for the preparation at exit.
  static void PrepareInBackground();
  virtual ~Window() = default;

  // Handles window events until `due` (sleeping in the event wait, never spinning), then
  // shows `frame`. A `due` in the past shows it at once. Returns early, without showing,
  // once the window was asked to close.
  virtual void Present(const pc::Frame& frame, Clock::time_point due) = 0;
  // The same, when the frame is the one on screen: handles events until `due`, redrawing only
  // what the window itself lost (an expose, a resize); nothing is compared or converted.
  virtual void WaitUntil(Clock::time_point due) = 0;
  // Handles events until `until` or the first key press or close request, whichever comes
  // first, sleeping meanwhile; true when a key or the close came.
  virtual bool WaitForInput(Clock::time_point until) = 0;

  // The PC's scan codes since the last call, in order.
  virtual std::vector<uint8_t> TakeScanCodes() = 0;

  // The window was closed (or the application asked to quit).
  virtual bool close_requested() const = 0;

  // For holding the end screen: handles events until `until` and tells whether the hold is
  // over, that is the window was closed or a key (not a host, shift or lock key, nor a
  // repeat) was pressed since the first call of this hold. Keys pressed in Present between
  // calls count. After it returned true, the next call starts a new hold.
  virtual bool PollHoldEnd(Clock::time_point until) = 0;
  // Holds until a key is pressed (true) or the window is closed (false).
  bool WaitForKeyOrClose() {
    while (!PollHoldEnd(Clock::now() + std::chrono::hours(1))) {
    }
    return !close_requested();
  }

  // Output rows the last drawing converted (0 for the update already on screen); lets tests
  // and measurements see that unchanged scan lines cost nothing.
  virtual int rows_drawn_last() const = 0;
};

// The module's entry points, looked up by name when it is loaded. Preparing (connecting to
// the display) is optional before opening; the first window opened takes the connection over.
using PrepareDisplayFunction = bool (*)(std::string& error);
using OpenWindowFunction = Window* (*)(const WindowOptions& options, std::string& error);
inline constexpr const char* kPrepareDisplaySymbol = "pc_prepare_display";
inline constexpr const char* kOpenWindowSymbol = "pc_open_window";

}  // namespace host
