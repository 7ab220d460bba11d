#pragma once
// The window's connection to its display server, so that the window sleeps on it until
// something arrives and asks SDL to read events only then, instead of asking the server again
// and again.

#include <optional>

struct SDL_Window;

namespace host {

class DisplayConnection {
 public:
  // Under X11; nothing under another video driver.
  static std::optional<DisplayConnection> Of(SDL_Window* window);

  int descriptor() const { return descriptor_; }
  // Events already read from the connection and waiting in the client library's queue, which
  // the descriptor no longer shows.
  bool HasQueuedEvents() const;

 private:
  DisplayConnection(void* display, int descriptor) : display_(display), descriptor_(descriptor) {}
  void* display_;
  int descriptor_;
};

}  // namespace host
