// The least any X client takes to show a picture: Xlib connected, a window of the programs'
// default size (960x720) mapped, an image of it filled grey through shared memory and put
// once. No toolkit, no extensions probed beyond shared memory. Run under first_picture.
//
//   bare_x_window   (needs DISPLAY; ends after 5 s or when killed)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

int main() {
  constexpr int kWidth = 960, kHeight = 720;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || !XShmQueryExtension(display)) return 1;
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 160, 152, kWidth,
                                            kHeight, 0, 0, BlackPixel(display, screen));
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (XEvent event;;) {  // drawn before it is mapped, a window shows nothing
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  XShmSegmentInfo segment{};
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                      ZPixmap, nullptr, &segment, kWidth, kHeight);
  if (image == nullptr) return 1;
  segment.shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * kHeight, IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  shmctl(segment.shmid, IPC_RMID, nullptr);
  XShmAttach(display, &segment);
  for (int y = 0; y < kHeight; ++y)
    std::fill_n(reinterpret_cast<uint32_t*>(image->data + y * image->bytes_per_line), kWidth,
                0x00808080u);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  XShmPutImage(display, window, gc, image, 0, 0, 0, 0, kWidth, kHeight, False);
  XSync(display, False);
  sleep(5);
  return 0;
}
