// Passes of the frame loop per second when the pause counts nothing (k < 0): what is
// left is the picture assignment, putting it on screen and the event pump. Runs the real window
// under the X server in DISPLAY; the pointer over the box's sunken edge makes k negative,
// as a user can. Then the pixels each pass puts on screen, on average over
// revolutions at each lift level, and the memory the window holds with all pictures
// loaded. The pictures are drawn at the screen's pixel ratio (QT_SCALE_FACTOR sets it).
//
//   bench_ui_pass_rate [seconds]
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <array>
#include <bitset>
#include <fstream>
#include <memory>
#include <string>
#include <variant>

#include <sys/resource.h>
#include <unistd.h>

#include "frames/frame_renderer.h"
#include "frames/frame_store.h"
#include "ui/main_window.h"
#include "ui/picture_box.h"
#include "ui/picture_surface.h"

#include "bench/cpu_seconds.h"

namespace {

using velmirun::bench::processCpuSeconds;
using velmirun::bench::serverCpuSeconds;

// Resident memory of this process in MB.
double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// Bytes this process has written so far, to any file or socket: between two looks nearly
// all of it goes to the X server.
double bytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string key;
  double value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return 0;
}

// Follows the picture on show from pump to pump: how many passes changed it, and the
// device pixels of the tiles that changed, which is what goes to the screen (by whichever
// way the box sends them).
class ShownPictures {
public:
  // Called once a pump; `shown` is the picture box's picture.
  void look(const velmirun::Frame& shown) {
    if (shown.cacheKey() == last_.cacheKey()) return;
    if (!last_.isNull()) {
      ++changes;
      const std::bitset<velmirun::kTilesPerFrame> changed = shown.tilesDifferentFrom(last_);
      tiles += static_cast<double>(changed.count());
      for (int i = 0; i < velmirun::kTilesPerFrame; ++i)
        if (changed[i]) {
          const QRect r = shown.tile(i).deviceRect;
          pixels += double(r.width()) * r.height();
        }
    }
    last_ = shown;
  }

  long changes = 0;   // passes that put up another picture
  double tiles = 0;   // tiles that changed
  double pixels = 0;  // their device pixels

private:
  velmirun::Frame last_;
};

constexpr double kBytesPerPixel = 4;  // what the window's surface holds per pixel

}  // namespace

int main(int argc, char* argv[]) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);

  velmirun::MainWindow::Platform platform;
  bool ended = false;
  platform.endProgram = [&](int) { ended = true; };
  platform.reportError = [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); };
  platform.firstActivation = [](velmirun::MainWindow&) {};

  QElapsedTimer sinceStart;
  sinceStart.start();
  const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  velmirun::MainWindow window(std::make_unique<velmirun::FrameStore>(ratio), platform);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fprintf(stderr, "the window was not exposed\n");
    return 1;
  }

  ShownPictures shown;

  enum class Phase { loading, settling, measuring, levels } phase = Phase::loading;
  qint64 loadingDoneMs = 0;
  int pumps = 0;
  long changesAtStart = 0;
  QElapsedTimer measured;
  double elapsed = 0;
  double cpuAtStart = 0, serverAtStart = 0, cpuUsed = 0, serverUsed = 0;
  // Per lift level: passes and device pixels sent, over whole revolutions.
  constexpr int kRevolutions = 20;
  constexpr int kPassesPerLevel = kRevolutions * velmirun::kPhaseSteps;
  std::array<int, velmirun::kLiftLevels> levelPasses{};
  std::array<double, velmirun::kLiftLevels> levelPixels{}, levelTiles{}, levelWritten{};
  double pixelsAtPass = 0, tilesAtPass = 0, writtenAtPass = 0;
  bool firstAtLevel = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, &window, [&] {
    shown.look(window.pictureBox()->picture());
    const bool looping = !window.host().frame(0).isNull() &&
                         window.pictureBox()->picture().cacheKey() != window.host().frame(0).cacheKey();
    switch (phase) {
      case Phase::loading: {
        if (!looping) return;
        loadingDoneMs = sinceStart.elapsed();
        // Over the sunken edge: column -1 gives a negative X, so k < 0.
        const QPointF edge(1, 100);
        QMouseEvent move(QEvent::MouseMove, edge, window.pictureBox()->mapToGlobal(edge), Qt::NoButton,
                         Qt::NoButton, {});
        QApplication::sendEvent(window.pictureBox(), &move);
        phase = Phase::settling;
        return;
      }
      case Phase::settling:
        // The pass that was paused with the start-up count has ended.
        phase = Phase::measuring;
        changesAtStart = shown.changes;
        cpuAtStart = processCpuSeconds();
        serverAtStart = serverCpuSeconds();
        measured.start();
        return;
      case Phase::measuring:
        ++pumps;
        if (measured.elapsed() < seconds * 1000) return;
        elapsed = static_cast<double>(measured.nsecsElapsed()) / 1e9;
        cpuUsed = processCpuSeconds() - cpuAtStart;
        serverUsed = serverCpuSeconds() - serverAtStart;
        changesAtStart = shown.changes - changesAtStart;
        pixelsAtPass = shown.pixels;
        tilesAtPass = shown.tiles;
        writtenAtPass = bytesWritten();
        phase = Phase::levels;
        return;
      case Phase::levels: {
        // The pass that ended with this pump showed a picture of the lift level in the run state.
        const int level = window.host().runState().liftLevel;
        const double sent = shown.pixels - pixelsAtPass, tilesSent = shown.tiles - tilesAtPass;
        const double written = bytesWritten(), writtenNow = written - writtenAtPass;
        pixelsAtPass = shown.pixels;
        tilesAtPass = shown.tiles;
        writtenAtPass = written;
        if (firstAtLevel) {  // it changed from a picture of the level before
          firstAtLevel = false;
          return;
        }
        levelPixels[level] += sent;
        levelTiles[level] += tilesSent;
        levelWritten[level] += writtenNow;
        if (++levelPasses[level] < kPassesPerLevel) return;
        if (level == 1) {  // 2, then 0, then 1: all three measured
          QTest::keyClick(window.pictureBox(), Qt::Key_Escape);
          return;
        }
        QTest::keyClick(window.pictureBox(), Qt::Key_Space);
        firstAtLevel = true;
        return;
      }
    }
  });
  watcher.start(0);
  window.host().loadAndPlay();

  const auto* k = std::get_if<float>(&window.host().runState().pauseCount);
  std::printf("loading done (loop started) %lld ms after the window was created\n",
              static_cast<long long>(loadingDoneMs));
  std::printf("k during the measurement: %g\n", k ? static_cast<double>(*k) : 0.0);
  std::printf("passes per second with k < 0: %.0f (pumps %d, pictures changed %ld, in %.2f s)\n",
              pumps / elapsed, pumps, changesAtStart, elapsed);
  std::printf("CPU per pass: %.0f us in the program", cpuUsed * 1e6 / std::max(1, pumps));
  if (serverUsed > 0) std::printf(", %.0f us in the X server", serverUsed * 1e6 / std::max(1, pumps));
  std::printf("\n");
  // How the box reached the screen: its own X11 surface, or Qt's backing store.
  const bool onSurface = window.pictureBox()->findChild<velmirun::PictureSurface*>() != nullptr;
  std::printf(
      "the picture goes to the screen %s\n",
      onSurface ? "tile by tile from the picture box's own X11 surface" : "through Qt's backing store");
  for (int level = 0; level < velmirun::kLiftLevels; ++level) {
    const double passes = std::max(1, levelPasses[level]);
    std::printf(
        "level %d: %.0f bytes of pixels to the screen per pass, in %.1f tiles; %.0f bytes written to "
        "the X server per pass; on average over %d revolutions (a whole picture: %.0f)\n",
        level, levelPixels[level] * kBytesPerPixel / passes, levelTiles[level] / passes,
        levelWritten[level] / passes, kRevolutions,
        velmirun::kFrameWidth * velmirun::kFrameHeight * ratio * ratio * kBytesPerPixel);
  }
  std::printf("resident memory at pixel ratio %g with all frames loaded: %.1f MB\n", ratio,
              residentMegabytes());
  return ended ? 0 : 1;
}
