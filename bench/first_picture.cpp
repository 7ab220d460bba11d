// Time from launch to the first picture on screen: starts the command, then looks at the
// whole X screen, as a user's eye would, until a pixel that is not black appears there.
// The screen is read through shared memory, so that looking costs the X server little and
// delays the program's own drawing as little as can be.
//
//   first_picture COMMAND [ARGS...]   (needs DISPLAY and a black screen)
//
// Prints the milliseconds, then the program's peak resident memory in KiB (VmHWM) once it
// has shown its picture for 1.5 s.
//
// Exit status: 0 with the figure, 1 when nothing showed within 5 s, 2 on wrong use, 3 when
// the screen cannot be read.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

extern char** environ;

namespace {

// The screen as the X server keeps it, in a shared memory segment of ours.
class ScreenReader {
 public:
  explicit ScreenReader(Display* display) : display_(display) {
    const int screen = DefaultScreen(display);
    image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                             ZPixmap, nullptr, &segment_, DisplayWidth(display, screen),
                             DisplayHeight(display, screen));
    if (image_ == nullptr) return;
    segment_.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height,
               IPC_CREAT | 0600);
    if (segment_.shmid < 0) return;
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    shmctl(segment_.shmid, IPC_RMID, nullptr);  // gone once both sides let go
    segment_.readOnly = False;
    attached_ = segment_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &segment_);
  }
  ~ScreenReader() {
    if (attached_) XShmDetach(display_, &segment_);
    if (image_ != nullptr) {
      image_->data = nullptr;
      XDestroyImage(image_);
    }
    if (segment_.shmaddr != nullptr && segment_.shmaddr != reinterpret_cast<char*>(-1))
      shmdt(segment_.shmaddr);
  }
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  bool ready() const { return attached_; }

  // True when any pixel of a coarse grid over the screen is lit.
  bool AnythingLit() {
    if (!XShmGetImage(display_, DefaultRootWindow(display_), image_, 0, 0, AllPlanes)) return false;
    const bool words = image_->bits_per_pixel == 32;
    for (int y = 0; y < image_->height; y += 4) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(image_->data + y * image_->bytes_per_line);
      for (int x = 0; x < image_->width; x += 4) {
        const unsigned long pixel = words ? row[x] : XGetPixel(image_, x, y);
        if ((pixel & 0xFFFFFF) != 0) return true;
      }
    }
    return false;
  }

 private:
  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool attached_ = false;
};

// VmHWM of a running process, 0 when it cannot be read.
long PeakKib(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  FILE* status = std::fopen(path, "r");
  if (status == nullptr) return 0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "VmHWM: %ld", &kib) == 1) break;
  std::fclose(status);
  return kib;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_picture COMMAND [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "first_picture: no X display with shared memory\n");
    return 3;
  }
  double found_ms = -1;
  pid_t pid = 0;
  {
    ScreenReader screen(display);
    if (!screen.ready()) {
      std::fprintf(stderr, "first_picture: cannot read the screen\n");
      return 3;
    }
    if (screen.AnythingLit()) {
      std::fprintf(stderr, "first_picture: the screen is not black before the start\n");
      return 3;
    }
    const auto start = std::chrono::steady_clock::now();
    // What the program prints is not the figure.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, argv[1], &quiet, nullptr, argv + 1, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
      std::fprintf(stderr, "first_picture: cannot start %s\n", argv[1]);
      return 2;
    }
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
      if (screen.AnythingLit()) {
        found_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        break;
      }
    }
  }
  long peak_kib = 0;
  if (found_ms >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    peak_kib = PeakKib(pid);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(display);
  if (found_ms < 0) {
    std::fprintf(stderr, "first_picture: nothing showed within 5 s\n");
    return 1;
  }
  std::printf("%.1f %ld\n", found_ms, peak_kib);
  return 0;
}
