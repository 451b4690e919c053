// The window's fixed settings, the picture box's geometry and drawing, the pointer scale
// and the once-only start from the first activation.
#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "frames/tile_pool.h"
#include "recording_platform.h"
#include "ui/main_window.h"
#include "ui/picture_box.h"
#include "engine/pointer_scale.h"

using velmirun::MainWindow;
using velmirun::PictureBox;
using velmirun::test::RecordingPlatform;

namespace {

// Waits end on the awaited event; the limit only leaves room for a busy machine, where Qt's
// default of five seconds can pass before a window is shown.
constexpr int kEventWaitMs = 60000;

// A frame-sized picture whose corners and centre have colours of their own, so a
// misplaced, scaled or clipped drawing shows.
velmirun::Frame markedFrame() {
  QImage image(512, 384, QImage::Format_RGB32);
  image.fill(QColor(10, 20, 30));
  image.setPixelColor(0, 0, Qt::red);
  image.setPixelColor(511, 0, Qt::green);
  image.setPixelColor(0, 383, Qt::blue);
  image.setPixelColor(511, 383, Qt::yellow);
  image.setPixelColor(256, 192, Qt::magenta);
  return velmirun::Frame::fromImage(image, std::make_shared<velmirun::TilePool>());
}

}  // namespace

class WindowSettingsTest : public QObject {
  Q_OBJECT

private slots:
  void captionIsExact() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    const QString expected = "VelmirunVVA ConstantDurationVersion   SpaceBar:NextLift  +-*/,.mouse  ESC:Quit";
    QCOMPARE(window.windowTitle(), expected);
    QCOMPARE(window.windowTitle().size(), 78);
  }

  void clientAreaIsFixed() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    QCOMPARE(window.size(), QSize(516, 386));
    // Minimum equal to maximum is what tells the desktop the frame cannot be resized.
    QCOMPARE(window.minimumSize(), QSize(516, 386));
    QCOMPARE(window.maximumSize(), QSize(516, 386));
    window.resize(800, 600);
    QCOMPARE(window.size(), QSize(516, 386));
  }

  void titleBarOffersNoMinimiseOrMaximise() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  }

  // A desktop that offers minimise or maximise anyway: the window comes back at once,
  // at its one size.
  void minimisedOrMaximisedWindowIsPutBack_data() {
    QTest::addColumn<Qt::WindowStates>("asked");
    QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized);
    QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized);
    QTest::newRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen);
    QTest::newRow("minimised and maximised") << (Qt::WindowMinimized | Qt::WindowMaximized);
  }
  void minimisedOrMaximisedWindowIsPutBack() {
    QFETCH(Qt::WindowStates, asked);
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    window.setWindowState(asked);
    QCoreApplication::processEvents();
    QCOMPARE(window.windowState(), Qt::WindowStates(Qt::WindowNoState));
    QVERIFY(window.isVisible());
    QCOMPARE(window.size(), QSize(516, 386));
  }

  void pictureBoxGeometry() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    PictureBox* box = window.pictureBox();
    QCOMPARE(box->parentWidget(), &window);
    QCOMPARE(box->geometry(), QRect(0, 0, 516, 768));
    QCOMPARE(box->frameWidth(), 2);
    QCOMPARE(box->frameShadow(), QFrame::Sunken);
    QCOMPARE(box->contentsRect(), QRect(2, 2, 512, 764));
    QVERIFY(box->hasMouseTracking());
    QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
  }

  void pictureBoxHoldsTheKeyboardFocus() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, kEventWaitMs));
    QCOMPARE(QApplication::focusWidget(), window.pictureBox());
    // Tab types a character here; it must not move the focus away.
    QTest::keyClick(window.pictureBox(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.pictureBox());
  }

  void assignmentSharesThePictureAndRefusesNull() {
    PictureBox box;
    const velmirun::Frame frame = markedFrame();
    QVERIFY(box.picture().isNull());
    QVERIFY(box.setPicture(frame));
    // The box holds the same picture, not a copy of it.
    QCOMPARE(box.picture().cacheKey(), frame.cacheKey());
    QVERIFY(!box.setPicture(velmirun::Frame()));
    QCOMPARE(box.picture().cacheKey(), frame.cacheKey());
  }

  void pictureIsDrawnUnscaledInsideTheEdge() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    const velmirun::Frame frame = markedFrame();
    QVERIFY(window.pictureBox()->setPicture(frame));
    const QImage shot = window.grab().toImage();
    QCOMPARE(shot.size(), QSize(516, 386));
    QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(513, 2), QColor(Qt::green));
    QCOMPARE(shot.pixelColor(2, 385), QColor(Qt::blue));
    QCOMPARE(shot.pixelColor(513, 385), QColor(Qt::yellow));
    QCOMPARE(shot.pixelColor(258, 194), QColor(Qt::magenta));
    // The sunken edge, not the picture, covers the outer two rows and columns.
    for (const QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(514, 100), QPoint(100, 1)}) {
      const QColor c = shot.pixelColor(p);
      QVERIFY2(c != QColor(10, 20, 30) && c != QColor(Qt::red), qPrintable(c.name()));
    }
  }

  // The assignment itself puts the picture on screen: slot 0 must show while the loading
  // waits for slot 1, before any event is pumped.
  void assignmentPaintsAtOnce() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    QCoreApplication::processEvents();
    QVERIFY(window.pictureBox()->setPicture(markedFrame()));
    auto* surface = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
    QVERIFY(surface);
    const qreal ratio = surface->devicePixelRatio();
    QCOMPARE(surface->pixelColor(QPoint(2, 2) * ratio), QColor(Qt::red));
    QCOMPARE(surface->pixelColor(QPoint(258, 194) * ratio), QColor(Qt::magenta));
  }

  void noPictureBeforeTheFirstAssignment() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    const QImage shot = window.grab().toImage();
    const QColor face = window.pictureBox()->palette().color(QPalette::Button);
    QCOMPARE(shot.pixelColor(258, 194), face);
  }

  void scaleConversion_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::newRow("top-left pixel") << 0 << 0 << 0.0f << 0.0f;
    QTest::newRow("centre") << 256 << 192 << 7.441399f << 7.5f;
    QTest::newRow("bottom-right pixel") << 511 << 383 << 14.853730f << 14.9609375f;
    QTest::newRow("over the sunken edge") << -1 << -1 << -0.029067965f << -0.0390625f;
    QTest::newRow("hidden lower part") << 0 << 763 << 0.0f << 29.8046875f;
  }

  // The values the handler receives for the pointer over a pixel of the inner area,
  // through the real event path of the window.
  void scaleConversion() {
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(float, x);
    QFETCH(float, y);
    QCOMPARE(velmirun::scaleX(column), x);
    QCOMPARE(velmirun::scaleY(row), y);

    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    QSignalSpy moves(window.pictureBox(), &PictureBox::pointerMoved);
    const QPoint inWindow(2 + column, 2 + row);
    if (!window.rect().contains(inWindow)) {
      // Below the window: reach the box directly, as a drag held outside would.
      QMouseEvent move(QEvent::MouseMove, QPointF(inWindow), window.mapToGlobal(QPointF(inWindow)),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(window.pictureBox(), &move);
    } else {
      // A move away first, so the move under test is a change of position. (QTest reads
      // the point (0, 0) as the window's centre, so no row may lead there.)
      QTest::mouseMove(window.windowHandle(), QPoint(100, 100));
      QTest::mouseMove(window.windowHandle(), inWindow);
    }
    QVERIFY(!moves.isEmpty());
    const QList<QVariant> last = moves.takeLast();
    QCOMPARE(last.at(2).value<float>(), x);
    QCOMPARE(last.at(3).value<float>(), y);
  }

  void firstActivationStartsOnceAndQueued() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    // Queued: Qt finishes the activation before the program's own start runs.
    QCOMPARE(rec.activations, 0);
    QCoreApplication::processEvents();
    QCOMPARE(rec.activations, 1);
    // Switching away and back again starts nothing.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    QApplication::sendEvent(&window, &activate);
    QCoreApplication::processEvents();
    QCOMPARE(rec.activations, 1);
  }

  void showingTheWindowActivatesIt() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, kEventWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(rec.activations, 1, kEventWaitMs);
  }
};

QTEST_MAIN(WindowSettingsTest)
#include "ui_window_settings_test.moc"
