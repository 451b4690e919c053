// What the picture box puts on the window's surface: after any run of assignments the
// surface holds exactly the last picture, although only changed tiles are repainted; and
// a move to a screen of another pixel ratio brings pictures drawn at that ratio.
#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <memory>

#include "frames/frame_renderer.h"
#include "frames/frame_store.h"
#include "recording_platform.h"
#include "ui/main_window.h"
#include "ui/picture_box.h"

using velmirun::Frame;
using velmirun::FrameStore;
using velmirun::MainWindow;
using velmirun::test::RecordingPlatform;

namespace {

// Waits end on the awaited event; the limit only leaves room for a busy machine, where Qt's
// default of five seconds can pass before a window is shown.
constexpr int kEventWaitMs = 60000;

// The picture area of the window's surface, in device pixels.
QImage shownOnSurface(MainWindow& window) {
  auto* surface = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
  if (!surface) return {};
  const qreal ratio = window.devicePixelRatio();
  const QRect area((QPointF(2, 2) * ratio).toPoint(),
                   (QSizeF(velmirun::kFrameWidth, velmirun::kFrameHeight) * ratio).toSize());
  QImage shown = surface->copy(area).convertToFormat(QImage::Format_RGB32);
  shown.setDevicePixelRatio(ratio);
  return shown;
}

// Collects the regions the picture box paints.
class PaintRecorder : public QObject {
public:
  QRegion painted;
  int paints = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      painted += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
};

}  // namespace

class PictureUpdatesTest : public QObject {
  Q_OBJECT

private slots:
  // Runs of slots the loop makes: forward, backward, held, a change of level, a jump.
  void surfaceHoldsTheLastPictureAfterAnyRun_data() {
    QTest::addColumn<QList<int>>("slotRun");
    QTest::newRow("start-up run") << QList<int>{0, 37, 38, 39, 40, 41};
    QTest::newRow("reverse run across phase 0") << QList<int>{38, 37, 36, 53, 52};
    QTest::newRow("held") << QList<int>{45, 45, 45};
    QTest::newRow("level changes") << QList<int>{40, 4, 22, 40, 41};
    QTest::newRow("far jumps") << QList<int>{0, 53, 17, 18, 35, 36};
  }
  void surfaceHoldsTheLastPictureAfterAnyRun() {
    QFETCH(QList<int>, slotRun);
    RecordingPlatform rec;
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    MainWindow window(std::make_unique<FrameStore>(ratio), rec.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    for (int slot = 0; slot < velmirun::kFrameSlots; ++slot) window.host().takeFrame(slot);
    for (int slot : slotRun) {
      QVERIFY(window.host().showFrame(slot));
      // No pump: the assignment itself puts the changed tiles on the surface.
      QCOMPARE(shownOnSurface(window), window.host().frame(slot).toImage());
    }
    QCOMPARE(shownOnSurface(window),
             velmirun::renderFrame(slotRun.last(), ratio).convertToFormat(QImage::Format_RGB32));
  }

  void onlyTheChangedTilesAreRepainted() {
    RecordingPlatform rec;
    MainWindow window(std::make_unique<FrameStore>(), rec.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    for (int slot = 0; slot < velmirun::kFrameSlots; ++slot) window.host().takeFrame(slot);
    QVERIFY(window.host().showFrame(40));
    QCoreApplication::processEvents();
    PaintRecorder recorder;
    window.pictureBox()->installEventFilter(&recorder);

    QVERIFY(window.host().showFrame(41));
    const QRegion expected = window.host().frame(41).differenceFrom(window.host().frame(40)).translated(2, 2);
    QCOMPARE(recorder.painted, expected);
    QVERIFY(expected.boundingRect().width() * expected.boundingRect().height() < 512 * 384);

    // The same picture again: nothing changed, nothing is sent.
    recorder.painted = QRegion();
    recorder.paints = 0;
    QVERIFY(window.host().showFrame(41));
    QCOMPARE(recorder.paints, 0);
  }

  // Needs the off-screen platform with two screens of ratios 1 and 2 (two_screens.json).
  void picturesFollowTheScreensPixelRatio() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* standard = nullptr;
    QScreen* dense = nullptr;
    for (QScreen* s : screens) (s->devicePixelRatio() == 1.0 ? standard : dense) = s;
    if (!standard || !dense) QSKIP("needs a screen of ratio 1 and one of ratio 2");

    RecordingPlatform rec;
    MainWindow window(std::make_unique<FrameStore>(1.0), rec.platform());
    window.move(standard->geometry().topLeft() + QPoint(20, 20));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    for (int slot = 0; slot < velmirun::kFrameSlots; ++slot) window.host().takeFrame(slot);
    QVERIFY(window.host().showFrame(40));
    QCOMPARE(window.host().frame(40).devicePixelRatio(), 1.0);

    window.move(dense->geometry().topLeft() + QPoint(20, 20));
    QTRY_COMPARE_WITH_TIMEOUT(window.devicePixelRatio(), 2.0, kEventWaitMs);
    // The pass goes on at once with the pictures it has; the new ones come when all are
    // drawn, in the background.
    window.host().pumpEvents();
    QCOMPARE(window.host().frame(40).devicePixelRatio(), 1.0);
    QVERIFY(window.host().showFrame(41));
    int pumps = 1;
    QElapsedTimer waited;
    waited.start();
    while (window.host().frame(40).devicePixelRatio() != 2.0 && waited.elapsed() < 30000) {
      window.host().pumpEvents();
      ++pumps;
    }
    QCOMPARE(window.host().frame(40).devicePixelRatio(), 2.0);
    qInfo("new pictures after %d pumps, %lld ms", pumps, static_cast<long long>(waited.elapsed()));
    for (int slot = 0; slot < velmirun::kFrameSlots; ++slot)
      QCOMPARE(window.host().frame(slot).toImage(),
               velmirun::renderFrame(slot, 2.0).convertToFormat(QImage::Format_RGB32));
    // The box draws the sharp picture. (The off-screen platform keeps the window's
    // surface at the old ratio, so look at what the box paints, at the window's ratio.)
    QVERIFY(window.host().showFrame(42));
    const QImage grabbed = window.pictureBox()
                               ->grab(QRect(2, 2, velmirun::kFrameWidth, velmirun::kFrameHeight))
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(grabbed, velmirun::renderFrame(42, 2.0).convertToFormat(QImage::Format_RGB32));

    // And back: the pictures follow again.
    window.move(standard->geometry().topLeft() + QPoint(20, 20));
    QTRY_COMPARE_WITH_TIMEOUT(window.devicePixelRatio(), 1.0, kEventWaitMs);
    waited.restart();
    while (window.host().frame(40).devicePixelRatio() != 1.0 && waited.elapsed() < 30000)
      window.host().pumpEvents();
    QCOMPARE(window.host().frame(40).devicePixelRatio(), 1.0);
    QVERIFY(rec.errorMessages.isEmpty());
  }
};

QTEST_MAIN(PictureUpdatesTest)
#include "ui_picture_updates_test.moc"
