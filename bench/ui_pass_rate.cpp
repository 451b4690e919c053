// Passes of the frame loop per second when the pause counts nothing (k < 0): what is
// left is the picture assignment, the paint and the event pump. Runs the real window
// under the X server in DISPLAY; the pointer over the box's sunken edge makes k negative,
// as a user can. Also prints how long the loading took and the memory the window holds.
//
//   bench_ui_pass_rate [seconds]
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <variant>

#include "frames/frame_store.h"
#include "ui/form1.h"
#include "ui/picture_box.h"

namespace {

// Resident memory of this process in MB.
double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
  int paints = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);

  velmirun::Form1::Platform platform;
  bool ended = false;
  platform.endProgram = [&](int) { ended = true; };
  platform.reportError = [](QWidget*, const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
  };
  platform.firstActivation = [](velmirun::Form1&) {};

  QElapsedTimer sinceStart;
  sinceStart.start();
  velmirun::Form1 form(std::make_unique<velmirun::FrameStore>(1.0), platform);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) {
    std::fprintf(stderr, "the window was not exposed\n");
    return 1;
  }

  PaintCounter counter;
  form.picture1()->installEventFilter(&counter);

  enum class Phase { loading, settling, measuring } phase = Phase::loading;
  qint64 loadingDoneMs = 0;
  int pumps = 0;
  int paintsAtStart = 0;
  QElapsedTimer measured;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, &form, [&] {
    const bool looping =
        !form.frame(0).isNull() && form.picture1()->picture().cacheKey() != form.frame(0).cacheKey();
    switch (phase) {
      case Phase::loading: {
        if (!looping) return;
        loadingDoneMs = sinceStart.elapsed();
        // Over the sunken edge: column -1 gives a negative X, so k < 0.
        const QPointF edge(1, 100);
        QMouseEvent move(QEvent::MouseMove, edge, form.picture1()->mapToGlobal(edge), Qt::NoButton,
                         Qt::NoButton, {});
        QApplication::sendEvent(form.picture1(), &move);
        phase = Phase::settling;
        return;
      }
      case Phase::settling:
        // The pass that was paused with the start-up count has ended.
        phase = Phase::measuring;
        paintsAtStart = counter.paints;
        measured.start();
        return;
      case Phase::measuring:
        ++pumps;
        if (measured.elapsed() < seconds * 1000) return;
        QTest::keyClick(form.picture1(), Qt::Key_Escape);
        return;
    }
  });
  watcher.start(0);
  form.Form_Activate();

  const double elapsed = static_cast<double>(measured.nsecsElapsed()) / 1e9;
  const auto* k = std::get_if<float>(&form.runState().k);
  std::printf("loading done (loop started) %lld ms after the window was created\n",
              static_cast<long long>(loadingDoneMs));
  std::printf("k during the measurement: %g\n", k ? static_cast<double>(*k) : 0.0);
  std::printf("passes per second with k < 0: %.0f (pumps %d, paints %d, in %.2f s)\n",
              pumps / elapsed, pumps, counter.paints - paintsAtStart, elapsed);
  std::printf("resident memory with all frames loaded: %.1f MB\n", residentMegabytes());
  return ended ? 0 : 1;
}
