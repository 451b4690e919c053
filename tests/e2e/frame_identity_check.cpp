// Checks from outside that the window shows every frame exactly as drawn: holds the
// motion with "*", then steps until all 54 slots have been shown ("*" for the next phase,
// the space bar for the next lift level once a level is done), and requires every picture
// the window holds, read from the X server, to equal one slot's picture pixel for pixel.
// (A key press may step twice on a busy machine, when the server repeats the key; the
// stepping goes on until every slot has been seen.)
// References: the PNGs of velmirun-frames at ratio 1, or the renderer's pictures at the
// ratio given. Needs DISPLAY and xdotool; leaves the program running.
//
//   e2e_frame_identity <window id> <pixel ratio> <directory of slot-NN.png | render>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "frames/frame_renderer.h"
#include "model/frame_slots.h"

namespace {

using Clock = std::chrono::steady_clock;

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }  // the window may go at any time

struct Checker {
  Display* display;
  Window window;
  QRect area;                    // the picture in the window, device pixels
  std::vector<QImage> expected;  // by slot, RGB32

  QImage grab() const {
    XImage* x =
        XGetImage(display, window, area.x(), area.y(), area.width(), area.height(), AllPlanes, ZPixmap);
    if (!x) return {};
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int px = 0; px < area.width(); ++px) row[px] = 0xff000000u | (XGetPixel(x, px, y) & 0xffffffu);
    }
    XDestroyImage(x);
    return image;
  }

  int slotOf(const QImage& shot) const {
    for (int slot = 0; slot < velmirun::kFrameSlots; ++slot)
      if (shot == expected[slot]) return slot;
    return -1;
  }

  static int differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
  }

  void key(const char* name) const {
    const std::string command = "xdotool key --window " + std::to_string(window) + " " + name;
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xdotool failed: %s\n", command.c_str());
  }

  // Waits until the window holds a picture other than `before`: the same a moment later.
  bool waitForChange(const QImage& before, QImage& held) const {
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < giveUp) {
      const QImage now = grab();
      if (!now.isNull() && now != before) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        held = grab();
        if (held == now) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The slot whose picture is closest to `shot`, and how many pixels differ from it.
  std::pair<int, int> nearest(const QImage& shot) const {
    std::pair<int, int> best{-1, shot.width() * shot.height() + 1};
    for (int slot = 0; slot < velmirun::kFrameSlots; ++slot) {
      const int d = differing(shot, expected[slot]);
      if (d < best.second) best = {slot, d};
    }
    return best;
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <window id> <pixel ratio> <directory of slot-NN.png | render>\n",
                 argv[0]);
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const double ratio = std::atof(argv[2]);
  const QString references = QString::fromLocal8Bit(argv[3]);

  // The references are drawn off screen: the X display belongs to the program under test.
  int qtArgc = 3;
  char name[] = "check", option[] = "-platform", platform[] = "offscreen";
  char* qtArgv[] = {name, option, platform, nullptr};
  QGuiApplication app(qtArgc, qtArgv);

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open the X display\n");
    return 2;
  }
  XSetErrorHandler(ignoreXErrors);
  Checker check{display,
                window,
                QRect(QPoint(qRound(2 * ratio), qRound(2 * ratio)),
                      QSize(qRound(velmirun::kFrameWidth * ratio), qRound(velmirun::kFrameHeight * ratio))),
                {}};
  for (int slot = 0; slot < velmirun::kFrameSlots; ++slot) {
    QImage reference = references == "render"
                           ? velmirun::renderFrame(slot, ratio)
                           : QImage(QString("%1/slot-%2.png").arg(references).arg(slot, 2, 10, QChar('0')));
    if (reference.isNull()) {
      std::fprintf(stderr, "no reference picture for slot %d\n", slot);
      return 2;
    }
    reference = reference.convertToFormat(QImage::Format_RGB32);
    reference.setDevicePixelRatio(1.0);
    if (reference.size() != check.area.size()) {
      std::fprintf(stderr, "reference of slot %d is %dx%d, the window's picture %dx%d\n", slot,
                   reference.width(), reference.height(), check.area.width(), check.area.height());
      return 2;
    }
    check.expected.push_back(reference);
  }

  // Until the loop runs, then hold: "*" during the start-up run steps once and holds.
  const auto giveUp = Clock::now() + std::chrono::seconds(20);
  while (check.slotOf(check.grab()) < 36 && Clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  check.key("asterisk");
  int slot = -1;
  QImage shot;
  for (int tries = 0; tries < 500 && slot < 0; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const QImage first = check.grab();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shot = check.grab();
    if (shot == first) slot = check.slotOf(shot);
  }
  if (slot < 0) {
    std::fprintf(stderr, "FAIL: the held picture matches no slot exactly\n");
    return 1;
  }

  std::vector<bool> seen(velmirun::kFrameSlots, false);
  seen[slot] = true;
  auto levelDone = [&](int level) {
    for (int phase = 0; phase < velmirun::kPhaseSteps; ++phase)
      if (!seen[velmirun::frameSlot(level, phase)]) return false;
    return true;
  };
  int presses = 0;
  while (std::count(seen.begin(), seen.end(), true) < velmirun::kFrameSlots && presses < 300) {
    check.key(levelDone(velmirun::liftLevelOf(slot)) ? "space" : "asterisk");
    ++presses;
    const QImage before = shot;
    if (!check.waitForChange(before, shot)) {
      std::fprintf(stderr, "FAIL: the picture did not change after a key (showing slot %d)\n", slot);
      return 1;
    }
    slot = check.slotOf(shot);
    if (slot < 0) {
      const auto [closest, pixels] = check.nearest(shot);
      std::fprintf(stderr,
                   "FAIL: the window holds a picture that is no slot's: %d pixels differ from slot %d\n",
                   pixels, closest);
      shot.save("unmatched-shown.png");
      check.expected[closest].save("unmatched-nearest.png");
      return 1;
    }
    seen[slot] = true;
  }
  int distinct = 0;
  for (bool s : seen) distinct += s;
  std::printf("%d of %d slots shown pixel-identical to their pictures at ratio %g (%d key presses)\n",
              distinct, velmirun::kFrameSlots, ratio, presses);
  XCloseDisplay(display);
  return distinct == velmirun::kFrameSlots ? 0 : 1;
}
