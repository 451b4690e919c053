// Starts the program under an X server and watches its window from outside, polling the
// picture every few milliseconds: how long until the window is mapped, until slot 0 is on
// screen, until the frame loop shows its first frame (slot 37), and how the shown frames
// go on. Needs DISPLAY (Xvfb with a window manager); ends each run with SIGTERM.
//
//   bench_ui_startup_probe <path to velmirun> [runs]
#include <QGuiApplication>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/e2e/x11_frame_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Time between two looks at the window. Each look copies the picture out of the X server,
// which costs the server (and so the program) time; a few ms keep that small.
constexpr std::chrono::milliseconds kPollInterval{4};

struct RunFigures {
  double mapped = -1;                            // ms from start to the window in the client list
  double slot0 = -1;                             // ms to slot 0 on screen
  double firstPass = -1;                         // ms to slot 37 on screen
  std::vector<std::pair<double, int>> timeline;  // (ms, slot) at each change
};

RunFigures probeOnce(const char* program, const velmirun::e2e::FrameReader& reader, Display* display,
                     double watchMs) {
  RunFigures figures;
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  std::optional<Window> window;
  int last = -2;
  while (millisecondsSince(start) < watchMs) {
    if (!window) {
      window = velmirun::e2e::clientWindowOfProcess(display, pid);
      if (window) figures.mapped = millisecondsSince(start);
    }
    if (window) {
      const int slot = reader.slotShownBy(display, *window, last + 1);
      const double now = millisecondsSince(start);
      if (slot != last) {
        figures.timeline.emplace_back(now, slot);
        last = slot;
      }
      if (slot == 0 && figures.slot0 < 0) figures.slot0 = now;
      if (slot == 37 && figures.firstPass < 0) figures.firstPass = now;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("  (run ended with status %d)\n", status);
  return figures;
}

double median(std::vector<double> values) {
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <velmirun> [runs]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const velmirun::e2e::WatchSession session;
  const velmirun::e2e::FrameReader& reader = session.reader();
  Display* display = session.display();
  if (!display) {
    std::fprintf(stderr, "cannot open the X display\n");
    return 2;
  }
  std::vector<double> mapped, slot0, firstPass;
  for (int run = 0; run < runs; ++run) {
    const RunFigures f = probeOnce(argv[1], reader, display, 3000);
    std::printf("run %d: window mapped %.1f ms, slot 0 on screen %.1f ms, first pass (slot 37) %.1f ms\n",
                run + 1, f.mapped, f.slot0, f.firstPass);
    std::printf("  shown:");
    for (std::size_t i = 0; i < f.timeline.size() && i < 16; ++i)
      std::printf(" %.0fms:%d", f.timeline[i].first, f.timeline[i].second);
    std::printf("%s\n", f.timeline.size() > 16 ? " ..." : "");
    mapped.push_back(f.mapped);
    slot0.push_back(f.slot0);
    firstPass.push_back(f.firstPass);
  }
  std::printf("median over %d runs: window mapped %.1f ms, slot 0 on screen %.1f ms, first pass %.1f ms\n",
              runs, median(mapped), median(slot0), median(firstPass));
  return 0;
}
