// Watches the program's window from outside, polling its picture every millisecond, and
// prints each change of the frame on show as "<ms> <slot>" (ms since the window was found,
// slot -1 for no frame). Prints "ready" once the reference pictures are drawn, so the
// caller can start the program only then and miss none of its first frames. Stops after
// `frames` different pictures have been seen, or after `ms` at the latest.
//
// On SIGUSR1 it looks at the window afresh and then prints "synced": a caller that has
// stopped the program knows, once it reads that line, that every frame shown before the
// stop has been reported.
//
//   e2e_frame_watch <window name prefix> <frames> <ms>
#include <QGuiApplication>

#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "x11_frame_reader.h"

namespace {
volatile std::sig_atomic_t syncAsked = 0;
void askForSync(int) { syncAsked = 1; }
}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <window name prefix> <frames> <ms>\n", argv[0]);
    return 2;
  }
  const std::string prefix = argv[1];
  const int framesWanted = std::atoi(argv[2]);
  const double watchMs = std::atof(argv[3]);

  const velmirun::e2e::WatchSession session;
  const velmirun::e2e::FrameReader& reader = session.reader();
  Display* display = session.display();
  if (!display) {
    std::fprintf(stderr, "cannot open the X display\n");
    return 2;
  }
  std::signal(SIGUSR1, askForSync);
  std::printf("ready\n");
  std::fflush(stdout);

  using Clock = std::chrono::steady_clock;
  const auto giveUp = Clock::now() + std::chrono::seconds(20);
  std::optional<Window> window;
  while (!(window = velmirun::e2e::clientWindowNamed(display, prefix))) {
    if (Clock::now() > giveUp) {
      std::fprintf(stderr, "no window named %s\n", prefix.c_str());
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto found = Clock::now();
  int last = -2;
  int framesSeen = 0;
  while (framesSeen < framesWanted) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - found).count();
    if (ms > watchMs) break;
    const bool syncing = syncAsked != 0;
    syncAsked = 0;
    // Two looks when syncing: the first one's round trip lets the X server take in whatever
    // the stopped program had sent before the stop; the second one sees its result.
    for (int look = 0; look < (syncing ? 2 : 1); ++look) {
      const int slot = reader.slotShownBy(display, *window, last + 1);
      if (slot != last) {
        std::printf("%.1f %d\n", ms, slot);
        last = slot;
        if (slot >= 0) ++framesSeen;
      }
    }
    if (syncing) std::printf("synced\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}
