// Apart from the rest of the window: the X11 headers define names (None, Status, Bool) that
// would clash with ordinary code.
#include "host/window/display_connection.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace host {

std::optional<DisplayConnection> DisplayConnection::Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return DisplayConnection(info.info.x11.display, XConnectionNumber(info.info.x11.display));
}

bool DisplayConnection::HasQueuedEvents() const {
  return XEventsQueued(static_cast<Display*>(display_), QueuedAlready) > 0;
}

}  // namespace host
