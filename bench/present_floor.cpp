// The least any program that scales its picture itself can spend to show a 70 Hz animation
// in a window: a bare X client that only writes ROWS rows of a 960x720 shared-memory image
// (as many as the built-in intro changes a refresh at the default window size), puts them
// and waits for the server, 70.086 times a second for 10 s. No emulation, no scaling, no
// toolkit: the floor the window's own figure (scripts/window-cpu.sh) is to be read against.
//
//   present_floor [ROWS]   (default 180; prints the share of one core; needs DISPLAY)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int kWidth = 960, kHeight = 720;
constexpr long kPeriodNs = 14'268'185;  // 70.086 Hz
constexpr int kFrames = 701;            // 10 s

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 180;
  if (rows < 0 || rows > kHeight / 2) {
    std::fprintf(stderr, "present_floor: ROWS is 0 to %d\n", kHeight / 2);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "present_floor: no X display with shared memory\n");
    return 3;
  }
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
  XMapWindow(display, window);
  XShmSegmentInfo segment{};
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                      ZPixmap, nullptr, &segment, kWidth, kHeight);
  segment.shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * kHeight, IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  shmctl(segment.shmid, IPC_RMID, nullptr);
  XShmAttach(display, &segment);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  XSync(display, False);

  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  const double start = CpuSeconds();
  for (int frame = 0; frame < kFrames; ++frame) {
    const int top = 100 + (frame % 2) * 50;  // the band moves, as a scroller's rows do
    for (int y = top; y < top + rows; ++y)
      std::memset(image->data + static_cast<long>(y) * image->bytes_per_line, frame,
                  static_cast<size_t>(kWidth) * 4);
    XShmPutImage(display, window, gc, image, 0, top, 0, top, kWidth, static_cast<unsigned>(rows),
                 False);
    XSync(display, False);  // the image is the server's to read until it says it is done
    next.tv_nsec += kPeriodNs;
    if (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  const double cpu = CpuSeconds() - start;
  std::printf("cpu: %.1f%% of one core (%d rows a refresh, %.0f us a refresh)\n",
              100 * cpu / (kFrames * kPeriodNs / 1e9), rows, cpu / kFrames * 1e6);
  XShmDetach(display, &segment);
  image->data = nullptr;
  XDestroyImage(image);
  shmdt(segment.shmaddr);
  XCloseDisplay(display);
  return 0;
}
