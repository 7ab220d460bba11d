// The least an SDL2 window takes to show a picture: the SDL library loaded when wanted, its
// video started on the X display, a window of the programs' default size (960x720, as
// theirs, with the same hints and environment) filled grey through its surface and shown.
// Run under first_picture, beside the programs: what is left of their figure is their own.
//
//   bare_sdl_window   (needs DISPLAY; ends after 5 s or when killed)

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main() {
  // As the window module: loaded with dlopen in the program, not linked to it.
  void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (sdl == nullptr) {
    std::fprintf(stderr, "bare_sdl_window: %s\n", dlerror());
    return 1;
  }
  const auto find = [&](const char* name) { return dlsym(sdl, name); };
  const auto set_hint = reinterpret_cast<decltype(&SDL_SetHint)>(find("SDL_SetHint"));
  const auto init = reinterpret_cast<decltype(&SDL_InitSubSystem)>(find("SDL_InitSubSystem"));
  const auto create = reinterpret_cast<decltype(&SDL_CreateWindow)>(find("SDL_CreateWindow"));
  const auto surface_of =
      reinterpret_cast<decltype(&SDL_GetWindowSurface)>(find("SDL_GetWindowSurface"));
  const auto update =
      reinterpret_cast<decltype(&SDL_UpdateWindowSurface)>(find("SDL_UpdateWindowSurface"));
  const auto delay = reinterpret_cast<decltype(&SDL_Delay)>(find("SDL_Delay"));
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  set_hint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  set_hint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  set_hint(SDL_HINT_VIDEODRIVER, "x11");
  if (init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = create("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                              SDL_WINDOW_RESIZABLE);
  SDL_Surface* surface = window ? surface_of(window) : nullptr;
  if (surface == nullptr) return 1;
  auto* row = static_cast<uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y, row += surface->pitch)
    std::fill_n(reinterpret_cast<uint32_t*>(row), surface->w, 0x00808080u);
  update(window);
  delay(5000);
  return 0;
}
