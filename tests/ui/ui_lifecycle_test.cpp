// The run of the window from its first activation: loading, the frame loop, and every way
// the program ends — the quit action, the close box, SIGTERM and run-time errors.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

#include "engine/run_state.h"
#include "frames/frame_store.h"
#include "host/error_report.h"
#include "recording_platform.h"
#include "ui/main_window.h"
#include "ui/picture_box.h"
#include "ui/termination_signal.h"

using velmirun::MainWindow;
using velmirun::test::RecordingPlatform;
namespace command = velmirun::command;
namespace mouse_mode = velmirun::mouse_mode;

namespace {

// Waits end on the awaited event; the limit only leaves room for a busy machine, where Qt's
// default of five seconds can pass before a window is shown.
constexpr int kEventWaitMs = 60000;

// Queues a typed character for the box, to arrive in the next pump.
void postKey(MainWindow& window, int key, const QString& text) {
  QCoreApplication::postEvent(window.pictureBox(), new QKeyEvent(QEvent::KeyPress, key, {}, text));
}

// Queues a left click (press and release) for the box.
void postClick(MainWindow& window) {
  const QPointF at(100, 100);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QCoreApplication::postEvent(window.pictureBox(), new QMouseEvent(type, at, at, Qt::LeftButton, held, {}));
  }
}

// How many leading slots of the frame table hold a picture.
int loadedSlots(const MainWindow& window) {
  int slot = 0;
  while (slot < velmirun::kFrameSlots && !window.host().frame(slot).isNull()) ++slot;
  return slot;
}

bool showsSlot(const MainWindow& window, int slot) {
  return window.pictureBox()->picture().cacheKey() == window.host().frame(slot).cacheKey();
}

// The frame loop has shown its first frame: the box shows something other than slot 0.
bool loopHasStarted(const MainWindow& window) {
  return !window.host().frame(0).isNull() && !showsSlot(window, 0);
}

}  // namespace

class LifecycleTest : public QObject {
  Q_OBJECT

private slots:
  // Ending requests that arrive in the first pump of the loading: after slot 1 has been
  // taken, with slot 0 on show. The loading stops there and the loop never starts.
  void endingDuringLoading_data() {
    QTest::addColumn<QString>("request");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("close box") << "close";
    QTest::newRow("SIGTERM") << "sigterm";
  }

  void endingDuringLoading() {
    QFETCH(QString, request);
    RecordingPlatform rec;
    auto window = std::make_unique<MainWindow>(std::make_unique<velmirun::FrameStore>(), rec.platform());
    velmirun::TerminationSignal termination;
    connect(&termination, &velmirun::TerminationSignal::received, window.get(),
            [&window] { window->host().endOnRequest(); });

    if (request == "esc") {
      postKey(*window, Qt::Key_Escape, "\x1b");
    } else if (request == "double-click") {
      const QPointF at(100, 100);
      QCoreApplication::postEvent(window->pictureBox(), new QMouseEvent(QEvent::MouseButtonDblClick, at, at,
                                                                        Qt::LeftButton, Qt::LeftButton, {}));
    } else if (request == "close") {
      QMetaObject::invokeMethod(window.get(), &QWidget::close, Qt::QueuedConnection);
    } else {
      std::raise(SIGTERM);
    }
    window->host().loadAndPlay();

    QCOMPARE(rec.endStatuses, std::vector<int>{0});
    QVERIFY(rec.errorMessages.isEmpty());
    QCOMPARE(loadedSlots(*window), 2);
    QVERIFY(showsSlot(*window, 0));
    QCOMPARE(window->host().runState().command, command::hold);  // the initialisation never ran
  }

  // Input during loading: keys are overwritten by the initialisation, a click stays. The
  // first pass shows slot 37; a watcher ends the run in the pump after it.
  void firstPassAfterLoading() {
    RecordingPlatform rec;
    MainWindow window(std::make_unique<velmirun::FrameStore>(), rec.platform());
    postKey(window, Qt::Key_Space, " ");
    postKey(window, Qt::Key_Asterisk, "*");
    postClick(window);
    int pumpsInLoop = 0;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, &window, [&] {
      if (!loopHasStarted(window)) return;
      ++pumpsInLoop;
      QTest::keyClick(window.pictureBox(), Qt::Key_Escape);
    });
    watcher.start(0);
    window.host().loadAndPlay();

    QCOMPARE(pumpsInLoop, 1);
    QCOMPARE(rec.endStatuses, std::vector<int>{0});
    QCOMPARE(loadedSlots(window), velmirun::kFrameSlots);
    QVERIFY(showsSlot(window, 37));
    const velmirun::RunState& s = window.host().runState();
    QCOMPARE(s.liftLevel, 2);
    QCOMPARE(s.phase, 1);
    QCOMPARE(std::get<std::int32_t>(s.pauseCount), 1'000'000);
    QCOMPARE(s.mouseMode, mouse_mode::scrub);
    QCOMPARE(s.savedCommand, command::stepForwardRequest);  // the "*" saved by the click
  }

  // The close box during the loop ends the program at the end of the pause; the frame
  // on show stays the last one shown.
  void closeDuringTheLoop() {
    RecordingPlatform rec;
    MainWindow window(std::make_unique<velmirun::FrameStore>(), rec.platform());
    window.show();
    int loopPumps = 0;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, &window, [&] {
      if (!loopHasStarted(window)) return;
      if (++loopPumps == 3) window.close();
    });
    watcher.start(0);
    window.host().loadAndPlay();
    QCOMPARE(loopPumps, 3);
    QCOMPARE(rec.endStatuses, std::vector<int>{0});
    QVERIFY(showsSlot(window, 39));
  }

  // A speed product that overflows single precision is the overflow run-time error: the
  // standard message, then the end with a failure status.
  void floatingPointErrorFromThePointer() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    const QPointF far(1e30, 1e30);
    QMouseEvent move(QEvent::MouseMove, far, far, Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(window.pictureBox(), &move);
    QCOMPARE(rec.errorMessages, QStringList{"Run-time error '6':\n\nOverflow"});
    QCOMPARE(rec.endStatuses, std::vector<int>{velmirun::kRunTimeErrorStatus});
    QVERIFY(velmirun::kRunTimeErrorStatus != 0);
  }

  // After the program has ended, a further request ends nothing a second time.
  void endingIsFinal() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    window.host().endOnRequest();
    QTest::keyClick(window.pictureBox(), Qt::Key_Escape);
    window.close();
    QCOMPARE(rec.endStatuses, std::vector<int>{0});
  }

  void errorMessageText_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");
    QTest::newRow("subscript") << 9 << "Subscript out of range"
                               << "Run-time error '9':\n\nSubscript out of range";
    QTest::newRow("picture") << 481 << "Invalid picture"
                             << "Run-time error '481':\n\nInvalid picture";
  }

  void errorMessageText() {
    QFETCH(int, number);
    QFETCH(QString, description);
    QFETCH(QString, message);
    QCOMPARE(velmirun::runTimeErrorMessage(number, description), message);
  }

  // SIGTERM arrives as a Qt signal in the next pump, not in the middle of other work.
  void terminationSignalArrivesInThePump() {
    velmirun::TerminationSignal termination;
    int received = 0;
    connect(&termination, &velmirun::TerminationSignal::received, this, [&] { ++received; });
    std::raise(SIGTERM);
    std::raise(SIGTERM);
    QCOMPARE(received, 0);
    QTRY_VERIFY_WITH_TIMEOUT(received >= 1, kEventWaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(received, 1);  // both signals drained in one wake-up
  }
};

QTEST_MAIN(LifecycleTest)
#include "ui_lifecycle_test.moc"
