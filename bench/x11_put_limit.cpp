// The bare limit for putting whole pictures on this machine's X server: a window of the
// picture's size, and a loop that puts a full 512 × 384 picture (times the ratio given)
// through MIT-SHM and waits for the server to have taken it, as a drawing loop must
// before it writes the shared memory again. Prints puts per second.
//
//   bench_x11_put_limit [seconds] [ratio]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <string>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>

#include "bench/cpu_seconds.h"

namespace {

using velmirun::bench::processCpuSeconds;
using velmirun::bench::serverCpuSeconds;

}  // namespace

int main(int argc, char* argv[]) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  const int ratio = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  const int width = 512 * ratio, height = 384 * ratio;

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open the X display\n");
    return 2;
  }
  if (!XShmQueryExtension(display)) {
    std::fprintf(stderr, "the X server has no MIT-SHM\n");
    return 2;
  }
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, 0,
                                            BlackPixel(display, screen));
  XMapWindow(display, window);
  XSync(display, False);
  const GC gc = XCreateGC(display, window, 0, nullptr);

  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                  ZPixmap, nullptr, &segment, width, height);
  segment.shmid = shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * height, IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);  // gone once both sides detach

  using Clock = std::chrono::steady_clock;
  const double cpuAtStart = processCpuSeconds(), serverAtStart = serverCpuSeconds();
  const Clock::time_point start = Clock::now();
  long puts = 0;
  double elapsed = 0;
  while (elapsed < seconds) {
    // The pixels stay as they are: the limit is the put alone, not the drawing.
    XShmPutImage(display, window, gc, image, 0, 0, 0, 0, width, height, False);
    XSync(display, False);
    ++puts;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  }
  std::printf("bare full-picture limit (%d x %d, MIT-SHM put and sync): %.0f puts per second\n", width,
              height, puts / elapsed);
  const double serverUsed = serverCpuSeconds() - serverAtStart;
  std::printf("CPU per put: %.0f us in this program",
              (processCpuSeconds() - cpuAtStart) * 1e6 / double(puts));
  if (serverUsed > 0) std::printf(", %.0f us in the X server", serverUsed * 1e6 / double(puts));
  std::printf("\n");

  XShmDetach(display, &segment);
  XDestroyImage(image);
  shmdt(segment.shmaddr);
  XCloseDisplay(display);
  return 0;
}
