// How Qt's key and mouse events reach the handlers: keys by the character they type,
// pointer moves in the box's scale, clicks and double-clicks in the desktop's sequence.
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <variant>

#include "engine/run_state.h"
#include "recording_platform.h"
#include "ui/main_window.h"
#include "ui/picture_box.h"
#include "engine/pointer_scale.h"

using velmirun::MainWindow;
using velmirun::PictureBox;
using velmirun::test::RecordingPlatform;
namespace command = velmirun::command;
namespace mouse_mode = velmirun::mouse_mode;

Q_DECLARE_METATYPE(QEvent::Type)

namespace {

// Waits end on the awaited event; the limit only leaves room for a busy machine, where Qt's
// default of five seconds can pass before a window is shown.
constexpr int kEventWaitMs = 60000;

// What a key event may change: the command, the lift level, or the end of the program.
struct KeyEffect {
  int command = command::hold;  // command code after the event
  int liftLevel = 0;            // lift level after the event
  bool quits = false;           // the quit action ran
};

}  // namespace

Q_DECLARE_METATYPE(KeyEffect)

class InputMappingTest : public QObject {
  Q_OBJECT

private slots:
  void keyEvents_data() {
    QTest::addColumn<QEvent::Type>("type");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<KeyEffect>("effect");

    const auto press = QEvent::KeyPress;
    const auto none = Qt::KeyboardModifiers();
    const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
    const auto keypad = Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("minus") << press << int(Qt::Key_Minus) << none << "-" << KeyEffect{-1, 0, false};
    QTest::newRow("shifted plus") << press << int(Qt::Key_Plus) << shift << "+" << KeyEffect{3, 0, false};
    QTest::newRow("comma") << press << int(Qt::Key_Comma) << none << "," << KeyEffect{3, 0, false};
    QTest::newRow("slash") << press << int(Qt::Key_Slash) << none << "/" << KeyEffect{-2, 0, false};
    QTest::newRow("shifted asterisk")
        << press << int(Qt::Key_Asterisk) << shift << "*" << KeyEffect{2, 0, false};
    QTest::newRow("period") << press << int(Qt::Key_Period) << none << "." << KeyEffect{2, 0, false};
    QTest::newRow("space") << press << int(Qt::Key_Space) << none << " " << KeyEffect{0, 1, false};
    QTest::newRow("keypad plus") << press << int(Qt::Key_Plus) << keypad << "+" << KeyEffect{3, 0, false};
    QTest::newRow("keypad minus") << press << int(Qt::Key_Minus) << keypad << "-" << KeyEffect{-1, 0, false};
    QTest::newRow("keypad asterisk") << press << int(Qt::Key_Asterisk) << keypad << "*"
                                     << KeyEffect{2, 0, false};
    QTest::newRow("keypad slash") << press << int(Qt::Key_Slash) << keypad << "/" << KeyEffect{-2, 0, false};
    QTest::newRow("keypad period") << press << int(Qt::Key_Period) << keypad << "." << KeyEffect{2, 0, false};
    QTest::newRow("keypad comma") << press << int(Qt::Key_Comma) << keypad << "," << KeyEffect{3, 0, false};
    QTest::newRow("escape") << press << int(Qt::Key_Escape) << none << "\x1b" << KeyEffect{0, 0, true};
    QTest::newRow("escape without text")
        << press << int(Qt::Key_Escape) << none << "" << KeyEffect{0, 0, true};
    // A desktop tool typing "+" releases it as "=": releases never count.
    QTest::newRow("release of plus as equals")
        << QEvent::KeyRelease << int(Qt::Key_Equal) << shift << "=" << KeyEffect{};
    QTest::newRow("release of minus")
        << QEvent::KeyRelease << int(Qt::Key_Minus) << none << "-" << KeyEffect{};
    QTest::newRow("release of escape")
        << QEvent::KeyRelease << int(Qt::Key_Escape) << none << "\x1b" << KeyEffect{};
    QTest::newRow("shift alone") << press << int(Qt::Key_Shift) << shift << "" << KeyEffect{};
    QTest::newRow("equals") << press << int(Qt::Key_Equal) << none << "=" << KeyEffect{};
    QTest::newRow("letter") << press << int(Qt::Key_A) << none << "a" << KeyEffect{};
    QTest::newRow("digit") << press << int(Qt::Key_1) << none << "1" << KeyEffect{};
    QTest::newRow("enter") << press << int(Qt::Key_Return) << none << "\r" << KeyEffect{};
    QTest::newRow("tab") << press << int(Qt::Key_Tab) << none << "\t" << KeyEffect{};
  }

  void keyEvents() {
    QFETCH(QEvent::Type, type);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(KeyEffect, effect);

    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, kEventWaitMs));
    // Through the window, as the desktop delivers keys to the focused box.
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(window.windowHandle(), &event);

    QCOMPARE(window.host().runState().command, effect.command);
    QCOMPARE(window.host().runState().liftLevel, effect.liftLevel);
    QCOMPARE(rec.endStatuses, effect.quits ? std::vector<int>{0} : std::vector<int>{});
  }

  // Keys typed in one pump: the last command decides, space presses add up.
  void keysAccumulateAsTheyArrive() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    for (const char c : QByteArray("+ / ")) QTest::keyClick(window.pictureBox(), c);
    QCOMPARE(window.host().runState().command, command::stepBackRequest);
    QCOMPARE(window.host().runState().liftLevel, 2);
  }

  // Esc twice in one pump ends the program once.
  void quitActionRunsOnce() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    QTest::keyClick(window.pictureBox(), Qt::Key_Escape);
    QTest::keyClick(window.pictureBox(), Qt::Key_Escape);
    QCOMPARE(rec.endStatuses, std::vector<int>{0});
  }

  void pointerMovesSetTheSpeed_data() {
    QTest::addColumn<QPoint>("inWindow");
    QTest::addColumn<float>("k");
    QTest::newRow("centre of the picture") << QPoint(258, 194) << 3906.7346f;
    QTest::newRow("bottom-right pixel") << QPoint(513, 385) << 15555.801f;
    QTest::newRow("top row") << QPoint(300, 2) << 0.0f;
    QTest::newRow("left column") << QPoint(2, 300) << 0.0f;
  }

  void pointerMovesSetTheSpeed() {
    QFETCH(QPoint, inWindow);
    QFETCH(float, k);
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    QTest::mouseMove(window.windowHandle(), QPoint(100, 100));
    QTest::mouseMove(window.windowHandle(), inWindow);
    const auto* single = std::get_if<float>(&window.host().runState().pauseCount);
    QVERIFY(single);
    QCOMPARE(*single, k);
  }

  // Moves with a button held act like any other, and report the button.
  void dragMovesCountLikeMoves() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    QSignalSpy moves(window.pictureBox(), &PictureBox::pointerMoved);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    QTest::mouseMove(window.windowHandle(), QPoint(258, 194));
    QVERIFY(!moves.isEmpty());
    const QList<QVariant> last = moves.takeLast();
    QCOMPARE(last.at(0).value<std::int16_t>(), PictureBox::kLeftButton);
    QCOMPARE(std::get<float>(window.host().runState().pauseCount), 3906.7346f);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::ShiftModifier, QPoint(258, 194));
  }

  // In scrub mode a move down or sideways requests a forward step, a move up a back step.
  void scrubModeFollowsTheDirection() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(window.host().runState().mouseMode, mouse_mode::scrub);
    QTest::mouseMove(window.windowHandle(), QPoint(100, 60));
    QCOMPARE(window.host().runState().command, command::stepForwardRequest);  // first move: lastScrubY was 0
    QCOMPARE(window.host().runState().lastScrubY, velmirun::scaleY(58));
    QTest::mouseMove(window.windowHandle(), QPoint(100, 40));
    QCOMPARE(window.host().runState().command, command::stepBackRequest);
    QTest::mouseMove(window.windowHandle(), QPoint(200, 40));
    QCOMPARE(window.host().runState().command, command::stepForwardRequest);
    QCOMPARE(std::get<std::int32_t>(window.host().runState().pauseCount), 80'000);
  }

  void clickSequences_data() {
    QTest::addColumn<QString>("actions");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("doubleClicks");
    // c = left click, r = right click, d = left double-click, p/u = left press/release
    QTest::newRow("one click") << "c" << 1 << 0;
    QTest::newRow("double-click: a click, then the double-click") << "d" << 1 << 1;
    QTest::newRow("right click") << "r" << 0 << 0;
    QTest::newRow("press without release") << "p" << 0 << 0;
    QTest::newRow("press and release") << "pu" << 1 << 0;
    QTest::newRow("release without press") << "u" << 0 << 0;
  }

  void clickSequences() {
    QFETCH(QString, actions);
    QFETCH(int, clicks);
    QFETCH(int, doubleClicks);
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    QSignalSpy clickSpy(window.pictureBox(), &PictureBox::clicked);
    QSignalSpy doubleClickSpy(window.pictureBox(), &PictureBox::doubleClicked);
    QWindow* handle = window.windowHandle();
    const QPoint at(200, 150);
    for (const QChar a : actions) {
      switch (a.toLatin1()) {
        case 'c':
          QTest::mouseClick(handle, Qt::LeftButton, {}, at);
          break;
        case 'r':
          QTest::mouseClick(handle, Qt::RightButton, {}, at);
          break;
        case 'd':
          QTest::mouseDClick(handle, Qt::LeftButton, {}, at);
          break;
        case 'p':
          QTest::mousePress(handle, Qt::LeftButton, {}, at);
          break;
        case 'u':
          QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
          break;
      }
    }
    QCOMPARE(clickSpy.count(), clicks);
    QCOMPARE(doubleClickSpy.count(), doubleClicks);
    // Each click toggles the mouse mode; a double-click ends the program.
    QCOMPARE(window.host().runState().mouseMode, clicks % 2);
    QCOMPARE(rec.endStatuses, doubleClicks ? std::vector<int>{0} : std::vector<int>{});
  }

  // A double-click quits whatever its first click changed, and after it nothing more is
  // handled.
  void doubleClickEndsAfterItsClick() {
    RecordingPlatform rec;
    MainWindow window(nullptr, rec.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(200, 150));
    QCOMPARE(window.host().runState().mouseMode, mouse_mode::scrub);
    QCOMPARE(rec.endStatuses, std::vector<int>{0});
  }
};

QTEST_MAIN(InputMappingTest)
#include "ui_input_mapping_test.moc"
