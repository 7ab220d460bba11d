#pragma once
// The window that shows what the emulated monitor shows, and the keyboard in front of it.
//
// Frames are drawn by the window's own nearest-neighbour scaler straight into the window
// surface: only the output rows of scan lines that differ from the frame before are
// converted and sent to the display, and a frame equal to the one before costs a compare.
// With vsync, frames go through an SDL renderer that waits for the display's refresh.
//
// Host keys belong to the window: Alt+Enter toggles fullscreen, F12 saves the last frame as
// screenshot-YYYYMMDD-HHMMSS.png in the current folder at native size. Every other key of
// the PC keyboard becomes set-1 scan codes for the PC (see window_keymap.hpp).
//
// One thread uses a Window; SDL's video subsystem is held while any Window is open.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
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
  // is used (4:3 fitting when not even 1 fits).
  int integer_scale = 0;
  bool vsync = false;  // present through a renderer synchronised with the display
  bool fullscreen = false;
};

// Where the picture goes inside a window of the given size (the rest stays black).
struct ContentRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ContentRect&) const = default;
};
ContentRect PlaceContent(int window_width, int window_height, int frame_width, int frame_height,
                         int integer_scale);

// folder/screenshot-YYYYMMDD-HHMMSS.png for local time `when`, with -1, -2 ... before the
// extension while a file of that name exists.
std::filesystem::path ScreenshotPath(const std::filesystem::path& folder, std::time_t when);

class Window {
 public:
  using Clock = std::chrono::steady_clock;

  // Null with a one-line `error` when no window can be opened (no display, say). The window
  // opens at 960x720 (720N x 400N with an integer scale), resizable, black.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  struct State;
  // Only Open() can make the state a window needs.
  explicit Window(std::unique_ptr<State> state);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles window events until `due` (sleeping in the event wait, never spinning), then
  // shows `frame`. A `due` in the past shows it at once. Returns early, without showing,
  // once the window was asked to close.
  void Present(const pc::Frame& frame, Clock::time_point due);

  // The PC's scan codes since the last call, in order.
  std::vector<uint8_t> TakeScanCodes();

  // The window was closed (or the application asked to quit).
  bool close_requested() const;

  // For holding the end screen: handles events until `until` and tells whether the hold is
  // over, that is the window was closed or a key (not a host, shift or lock key, nor a
  // repeat) was pressed since the first call of this hold. Keys pressed in Present between
  // calls count. After it returned true, the next call starts a new hold.
  bool PollHoldEnd(Clock::time_point until);
  // Holds until a key is pressed (true) or the window is closed (false).
  bool WaitForKeyOrClose();

  // Output rows the last drawing converted (0 when a frame equalled the one before); lets
  // tests and measurements see that unchanged scan lines cost nothing.
  int rows_drawn_last() const;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace host
