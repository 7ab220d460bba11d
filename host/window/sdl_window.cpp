#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>
#include <thread>

#include "host/output/output_image.hpp"
#include "host/program_module.hpp"
#include "host/window/display_connection.hpp"
#include "host/window/sdl_window_place.hpp"
#include "host/window/stderr_line.hpp"
#include "host/window/window.hpp"
#include "host/window/window_keymap.hpp"

namespace host {
namespace {

uint32_t Xrgb(const pc::Rgb& colour) {
  return (uint32_t{colour.red} << 16) | (uint32_t{colour.green} << 8) | colour.blue;
}

struct State {
  using Clock = Window::Clock;

  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // only with vsync
  SDL_Texture* texture = nullptr;

  bool close_requested = false;
  KeyTranslator keys;
  std::vector<uint8_t> scan_codes;
  uint64_t presses = 0;
  std::optional<uint64_t> hold_baseline;

  // Integer scale: the window follows the frame's size until the user resizes it.
  bool follow_frame_size = false;
  std::optional<WindowPlacer> placer;

  // The frame on screen, to compare the next one with.
  bool have_shown = false;
  pc::Frame shown;
  bool full_redraw_needed = true;
  int rows_drawn_last = 0;

  // Where drawing goes: the window surface, or `buffer` (XRGB8888) when the surface is not
  // 32 bits a pixel or a renderer presents.
  SDL_Surface* surface = nullptr;
  uint32_t surface_format = 0;
  int canvas_width = 0, canvas_height = 0;
  std::vector<uint32_t> buffer;
  bool draw_into_buffer = false;

  // Lookup tables for the current canvas and frame geometry.
  int table_frame_width = 0, table_frame_height = 0, table_scan_lines = 0;
  ContentRect content;
  int column_factor = 0;           // output pixels each source column becomes, 0 when not whole
  std::vector<int> source_column;  // for each output column otherwise
  std::vector<uint32_t> line_colours;
  std::vector<int> line_first_row, line_row_count;  // output rows a scan line becomes
  std::array<uint32_t, 256> mapped{};
  uint32_t black = 0;

  std::vector<SDL_Rect> bands;
  std::vector<uint8_t> line_changed;

  // The display connection to sleep on (X11 only), and when SDL last read events.
  std::optional<DisplayConnection> display;
  Clock::time_point last_pump;
  // SDL gets to look at least this often, for work of its own and for signals.
  static constexpr auto kLongestWithoutPump = std::chrono::milliseconds(100);

  ~State() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Sets up the canvas for this presentation; false when there is nothing to draw into.
  bool AcquireCanvas() {
    int width = 0, height = 0;
    uint32_t format = SDL_PIXELFORMAT_XRGB8888;
    SDL_Surface* new_surface = nullptr;
    if (renderer) {
      if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return false;
      if (width <= 0 || height <= 0) return false;
      if (!texture || width != canvas_width || height != canvas_height) {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    width, height);
        if (!texture) return false;
        full_redraw_needed = true;
      }
    } else {
      new_surface = SDL_GetWindowSurface(window);
      if (!new_surface || new_surface->w <= 0 || new_surface->h <= 0) return false;
      width = new_surface->w;
      height = new_surface->h;
      format = new_surface->format->format;
    }
    if (new_surface != surface || width != canvas_width || height != canvas_height ||
        format != surface_format) {
      surface = new_surface;
      canvas_width = width;
      canvas_height = height;
      surface_format = format;
      draw_into_buffer = renderer || surface->format->BytesPerPixel != 4;
      if (draw_into_buffer)
        buffer.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
      else
        buffer.clear();
      table_frame_width = 0;  // the tables follow the canvas
      full_redraw_needed = true;
    }
    return true;
  }

  uint32_t Map(const pc::Rgb& colour) const {
    if (draw_into_buffer) return Xrgb(colour);
    return SDL_MapRGB(surface->format, colour.red, colour.green, colour.blue);
  }

  void BuildTables(const pc::Frame& frame) {
    table_frame_width = frame.width;
    table_frame_height = frame.height;
    table_scan_lines = frame.scan_lines;
    content =
        PlaceContent(canvas_width, canvas_height, frame.width, frame.height, options.integer_scale);
    column_factor = content.width % frame.width == 0 ? content.width / frame.width : 0;
    source_column.resize(static_cast<std::size_t>(content.width));
    for (int x = 0; x < content.width; ++x)
      source_column[static_cast<std::size_t>(x)] = NearestSource(x, content.width, frame.width);
    line_colours.resize(static_cast<std::size_t>(frame.width));
    line_first_row.assign(static_cast<std::size_t>(frame.scan_lines), 0);
    line_row_count.assign(static_cast<std::size_t>(frame.scan_lines), 0);
    for (int y = 0; y < content.height; ++y) {
      const auto line =
          static_cast<std::size_t>(NearestSource(y, content.height, frame.scan_lines));
      if (line_row_count[line]++ == 0) line_first_row[line] = y;
    }
    full_redraw_needed = true;
  }

  // One scan line into one output row of content.width pixels.
  void ExpandLine(const uint8_t* source, int width, uint32_t* out) {
    switch (column_factor) {
      case 1:
        return ExpandBy<1>(source, width, out);
      case 2:
        return ExpandBy<2>(source, width, out);
      case 3:
        return ExpandBy<3>(source, width, out);
      case 4:
        return ExpandBy<4>(source, width, out);
      default:
        break;
    }
    for (int x = 0; x < width; ++x) line_colours[static_cast<std::size_t>(x)] = mapped[source[x]];
    for (int x = 0; x < content.width; ++x)
      out[x] = line_colours[static_cast<std::size_t>(source_column[static_cast<std::size_t>(x)])];
  }
  // Two source pixels at a time, stored as 64-bit words of two output pixels each.
  template <int kFactor>
  void ExpandBy(const uint8_t* source, int width, uint32_t* out) const {
    int x = 0;
    for (; x + 1 < width; x += 2) {
      const uint64_t a = mapped[source[x]], b = mapped[source[x + 1]];
      for (int word = 0; word < kFactor; ++word) {
        const uint64_t low = 2 * word < kFactor ? a : b;
        const uint64_t high = 2 * word + 1 < kFactor ? a : b;
        const uint64_t pair = low | (high << 32);
        std::memcpy(out + 2 * word, &pair, sizeof pair);
      }
      out += 2 * kFactor;
    }
    for (; x < width; ++x)
      for (int n = 0; n < kFactor; ++n) *out++ = mapped[source[x]];
  }

  uint32_t* CanvasRow(void* pixels, int pitch_bytes, int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                       static_cast<std::ptrdiff_t>(y) * pitch_bytes);
  }

  // Which scan lines of `frame` to draw: every one after a change of geometry or canvas, or
  // when the frame does not follow the one on screen as its next update; else the lines it
  // says changed. False when there is nothing to draw.
  bool ChooseLines(const pc::Frame& frame, bool& full) {
    full = full_redraw_needed || !have_shown;
    const auto lines = static_cast<std::size_t>(frame.scan_lines);
    if (!full && frame.serial != 0 && frame.serial == shown.serial) return false;
    const bool follows = frame.serial != 0 && frame.serial == shown.serial + 1 &&
                         frame.changed_lines.size() == lines;
    if (!follows) full = true;
    if (full) {
      line_changed.assign(lines, 1);
    } else {
      line_changed.assign(frame.changed_lines.begin(), frame.changed_lines.end());
    }
    return true;
  }

  // Draws the scan lines of `frame` that changed since the frame on screen and sends their
  // rows to the display. A scan line equal to the one above it (mode 13h shows each row
  // twice) copies the rows already drawn for that one.
  void Show(const pc::Frame& frame) {
    rows_drawn_last = 0;
    if (!frame.IsWellFormed() || !AcquireCanvas()) {
      full_redraw_needed = true;
      return;
    }
    if (frame.width != table_frame_width || frame.height != table_frame_height ||
        frame.scan_lines != table_scan_lines)
      BuildTables(frame);
    bool full = false;
    if (!ChooseLines(frame, full)) return;
    for (int i = 0; i < 256; ++i) mapped[i] = Map(frame.colours[i]);

    void* pixels = nullptr;
    int pitch = 0;
    if (draw_into_buffer) {
      pixels = buffer.data();
      pitch = canvas_width * 4;
    } else {
      if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        full_redraw_needed = true;
        return;
      }
      pixels = surface->pixels;
      pitch = surface->pitch;
    }
    if (full) {
      // The picture covers its rectangle whole, below: only the bars around it are filled.
      black = Map(pc::Rgb{});
      const int right = content.x + content.width;
      for (int y = 0; y < canvas_height; ++y) {
        uint32_t* row = CanvasRow(pixels, pitch, y);
        if (y < content.y || y >= content.y + content.height) {
          std::fill_n(row, canvas_width, black);
        } else {
          std::fill_n(row, content.x, black);
          std::fill_n(row + right, canvas_width - right, black);
        }
      }
    }

    bands.clear();
    int rows = 0;
    const std::size_t row_bytes = static_cast<std::size_t>(content.width) * 4;
    const uint32_t* rows_above = nullptr;  // output of the scan line above, when it has rows
    for (int line = 0; line < frame.scan_lines; ++line) {
      const auto index = static_cast<std::size_t>(line);
      const int count = line_row_count[index];
      if (count == 0) {
        rows_above = nullptr;
        continue;
      }
      const int first_y = content.y + line_first_row[index];
      uint32_t* first = CanvasRow(pixels, pitch, first_y) + content.x;
      const uint32_t* above = rows_above;
      rows_above = first;
      if (!line_changed[index]) continue;
      const auto source = frame.ScanLine(line);
      if (above && std::memcmp(source.data(), frame.ScanLine(line - 1).data(), source.size()) == 0)
        std::memcpy(first, above, row_bytes);
      else
        ExpandLine(source.data(), frame.width, first);
      for (int k = 1; k < count; ++k)
        std::memcpy(CanvasRow(pixels, pitch, first_y + k) + content.x, first, row_bytes);
      rows += count;
      if (!bands.empty() && bands.back().y + bands.back().h == first_y)
        bands.back().h += count;
      else
        bands.push_back(SDL_Rect{content.x, first_y, content.width, count});
    }
    if (full) bands.assign(1, SDL_Rect{0, 0, canvas_width, canvas_height});
    if (!draw_into_buffer && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    rows_drawn_last = rows;
    Flush();
    KeepShown(frame, full);
  }

  // `shown` becomes a copy of `frame`, copying only the lines drawn.
  void KeepShown(const pc::Frame& frame, bool full) {
    have_shown = true;
    if (&frame == &shown) return;
    if (full || shown.pixels.size() != frame.pixels.size()) {
      shown.pixels.assign(frame.pixels.begin(), frame.pixels.end());
    } else {
      for (int line = 0; line < frame.scan_lines; ++line)
        if (line_changed[static_cast<std::size_t>(line)])
          std::memcpy(shown.pixels.data() + static_cast<std::size_t>(line) * frame.width,
                      frame.ScanLine(line).data(), static_cast<std::size_t>(frame.width));
    }
    shown.mode = frame.mode;
    shown.width = frame.width;
    shown.height = frame.height;
    shown.scan_lines = frame.scan_lines;
    shown.refresh_index = frame.refresh_index;
    shown.time_ns = frame.time_ns;
    shown.serial = frame.serial;
    shown.colours = frame.colours;
  }

  void Flush() {
    if (bands.empty()) return;
    bool ok = true;
    if (renderer) {
      for (const SDL_Rect& band : bands) {
        const uint32_t* first = buffer.data() + static_cast<std::size_t>(band.y) * canvas_width +
                                static_cast<std::size_t>(band.x);
        ok = ok && SDL_UpdateTexture(texture, &band, first, canvas_width * 4) == 0;
      }
      ok = ok && SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0;
      SDL_RenderPresent(renderer);
    } else {
      if (draw_into_buffer) {
        for (const SDL_Rect& band : bands) {
          const uint32_t* first = buffer.data() + static_cast<std::size_t>(band.y) * canvas_width +
                                  static_cast<std::size_t>(band.x);
          auto* target = static_cast<uint8_t*>(surface->pixels) +
                         static_cast<std::ptrdiff_t>(band.y) * surface->pitch +
                         band.x * surface->format->BytesPerPixel;
          ok = ok &&
               SDL_ConvertPixels(band.w, band.h, SDL_PIXELFORMAT_XRGB8888, first, canvas_width * 4,
                                 surface_format, target, surface->pitch) == 0;
        }
      }
      ok = ok &&
           SDL_UpdateWindowSurfaceRects(window, bands.data(), static_cast<int>(bands.size())) == 0;
    }
    // A failed update (a surface gone stale with a resize, say) is redrawn whole next time.
    full_redraw_needed = !ok;
  }

  void AfterEvents() {
    placer->FitFrameOnceKnown(!have_shown);
    if (full_redraw_needed && have_shown) Show(shown);
  }

  void ToggleFullscreen() {
    const bool is_fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                               SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window, is_fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      SayOnStderr(std::string("cannot toggle fullscreen: ") + SDL_GetError());
    full_redraw_needed = true;
  }

  void SaveScreenshot() {
    if (!have_shown) {
      SayOnStderr("no screenshot: nothing has been shown yet");
      return;
    }
    if (options.save_screenshot) SayOnStderr(options.save_screenshot(shown));
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        close_requested = true;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            close_requested = true;
            break;
          case SDL_WINDOWEVENT_RESIZED:
            if (!placer->IsRequestedSize(event.window.data1, event.window.data2))
              follow_frame_size = false;
            full_redraw_needed = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            full_redraw_needed = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const KeyOutcome outcome =
            keys.Translate(event.key.keysym.scancode, event.key.state == SDL_PRESSED,
                           event.key.repeat != 0, event.key.keysym.mod, scan_codes);
        if (outcome.key_press) ++presses;
        if (outcome.action == HostAction::kToggleFullscreen) ToggleFullscreen();
        if (outcome.action == HostAction::kScreenshot) SaveScreenshot();
        break;
      }
      default:
        break;
    }
  }

  // Handles every event that has arrived.
  void HandleArrivedEvents() {
    SDL_PumpEvents();
    last_pump = Clock::now();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      Handle(event);
    AfterEvents();
  }

  // Whether events may be waiting: SDL's own queue, the display library's, or a while since
  // SDL last looked (it has work of its own when pumped).
  bool EventsMayWait() const {
    if (!display) return true;
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || display->HasQueuedEvents() ||
           Clock::now() - last_pump >= kLongestWithoutPump;
  }

  // Sleeps until `until` or until the display sends something (or a signal comes); false
  // when it slept to the end with nothing arrived.
  bool SleepUntilInput(Clock::time_point until) {
    const auto remaining = std::min<Clock::duration>(until - Clock::now(), kLongestWithoutPump);
    if (remaining <= Clock::duration::zero()) return false;
    if (display) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count();
      const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                             static_cast<long>(ns % 1'000'000'000)};
      pollfd connection{display->descriptor(), POLLIN, 0};
      return ppoll(&connection, 1, &timeout, nullptr) != 0 || EventsMayWait();
    }
    // No connection to sleep on: SDL's own wait, to the millisecond.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(remaining).count();
    if (ms < 1) {
      std::this_thread::sleep_for(remaining);
      return false;
    }
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, static_cast<int>(ms))) return false;
    Handle(event);
    return true;
  }

  // Handles events until `until`, the window's closing, or (with `stop_after_presses`) a key
  // press beyond that count, sleeping in between. Leaves no event pending.
  void WaitUntil(Clock::time_point until, std::optional<uint64_t> stop_after_presses) {
    const auto stop = [&] {
      return close_requested || (stop_after_presses && presses > *stop_after_presses);
    };
    if (EventsMayWait()) HandleArrivedEvents();
    while (!stop() && Clock::now() < until) {
      if (SleepUntilInput(until)) HandleArrivedEvents();
    }
  }
};

class SdlWindow final : public Window {
 public:
  explicit SdlWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}
  void Present(const pc::Frame& frame, Clock::time_point due) override;
  void WaitUntil(Clock::time_point due) override {
    state_->WaitUntil(due, std::nullopt);
    state_->rows_drawn_last = 0;
  }
  bool WaitForInput(Clock::time_point until) override {
    const uint64_t before = state_->presses;
    state_->WaitUntil(until, before);
    state_->rows_drawn_last = 0;
    return state_->close_requested || state_->presses > before;
  }
  std::vector<uint8_t> TakeScanCodes() override;
  bool close_requested() const override { return state_->close_requested; }
  bool PollHoldEnd(Clock::time_point until) override;
  int rows_drawn_last() const override { return state_->rows_drawn_last; }

 private:
  std::unique_ptr<State> state_;
};

// Set once the display is connected and until the first window takes the connection over.
bool display_prepared = false;

bool PrepareDisplay(std::string& error) {
  if (display_prepared) return true;
  // The window surface, not a renderer-backed one: the scaler already did the work and a
  // renderer without a GPU would redo it for the whole window every frame.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A picture may wait for a key for hours: the screen saver keeps its say.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window reads where keys are, never text, so the input method's compose table (parsed
  // at start, 15 ms for a UTF-8 locale) is not needed; and where no session bus runs, none is
  // to be started for the input method's sake (the bus library would launch one).
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  const bool driver_chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!driver_chosen && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  // Without a Wayland display SDL would still try one, and the Wayland library would complain
  // on stderr about it when the X display cannot be reached.
  if (!driver_chosen && std::getenv("WAYLAND_DISPLAY") == nullptr)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = driver_chosen || std::getenv("WAYLAND_DISPLAY") != nullptr
                ? std::string("cannot open a window: ") + SDL_GetError()
                : std::string("the X display ") + std::getenv("DISPLAY") + " cannot be reached";
    return false;
  }
  // Without a display SDL falls back to drivers that draw nowhere; that is no window.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driver_chosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "no display could be reached";
    return false;
  }
  display_prepared = true;
  return true;
}

Window* OpenSdlWindow(const WindowOptions& options, std::string& error) {
  if (!PrepareDisplay(error)) return nullptr;
  display_prepared = false;  // the window's State holds the video subsystem from here on
  auto state = std::make_unique<State>();
  state->options = options;
  const int scale = std::max(0, options.integer_scale);
  state->options.integer_scale = scale;
  const ScreenRect opening = WindowPlacer::Opening(scale);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  state->window = SDL_CreateWindow(options.title.c_str(), opening.x, opening.y, opening.width,
                                   opening.height, flags);
  if (!state->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  state->display = DisplayConnection::Of(state->window);
  state->placer.emplace(state->window, scale, opening);
  state->follow_frame_size = scale > 0 && !options.fullscreen;
  if (options.vsync) {
    state->renderer = SDL_CreateRenderer(state->window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!state->renderer)
      SayOnStderr(std::string("no vsync (") + SDL_GetError() + "); frames are shown when due");
  }
  SDL_StopTextInput();
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  return new SdlWindow(std::move(state));  // owned by the caller's unique_ptr
}

void SdlWindow::Present(const pc::Frame& frame, Clock::time_point due) {
  State& s = *state_;
  if (s.have_shown) {
    s.WaitUntil(due, std::nullopt);
    if (s.close_requested) return;
  } else {
    // Nothing the window hears of before its first picture changes what it shows (the
    // focus and mapping events, whose handling takes a dozen round trips to the server):
    // they are read once the picture is up.
    std::this_thread::sleep_until(due);
  }
  // The first frame sets the size the window is really opened at, centred.
  if (s.follow_frame_size && frame.width > 0 && frame.height > 0 &&
      s.placer->Follow(frame.width, frame.height, !s.have_shown))
    s.full_redraw_needed = true;
  s.Show(frame);
}

std::vector<uint8_t> SdlWindow::TakeScanCodes() {
  std::vector<uint8_t> codes;
  codes.swap(state_->scan_codes);
  return codes;
}

bool SdlWindow::PollHoldEnd(Clock::time_point until) {
  State& s = *state_;
  if (!s.hold_baseline) s.hold_baseline = s.presses;
  s.WaitUntil(until, s.hold_baseline);
  const bool over = s.close_requested || s.presses > *s.hold_baseline;
  if (over) s.hold_baseline.reset();
  return over;
}

}  // namespace
}  // namespace host

// The entry points the programs look up, and the interface they were built for; the only
// names the module exports.
PC_MODULE_EXPORTS_ITS_INTERFACE

extern "C" __attribute__((visibility("default"))) bool pc_prepare_display(std::string& error) {
  return host::PrepareDisplay(error);
}
extern "C" __attribute__((visibility("default"))) host::Window* pc_open_window(
    const host::WindowOptions& options, std::string& error) {
  return host::OpenSdlWindow(options, error);
}
