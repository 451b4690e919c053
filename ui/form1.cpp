#include "ui/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QScreen>
#include <QWindow>

#include <new>

#include "engine/frame_loop.h"
#include "engine/key_commands.h"
#include "engine/loading_sequence.h"
#include "engine/mouse_control.h"
#include "frames/frame_store.h"
#include "engine/caption.h"
#include "ui/error_report.h"
#include "ui/picture_box.h"
#include "ui/quit_action.h"

namespace velmirun {

namespace {

// Window flags: a title bar with a close box and a system menu, but no minimise or
// maximise box.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

Form1::Platform withDefaults(Form1::Platform platform) {
  if (!platform.endProgram) platform.endProgram = endProcessNow;
  if (!platform.reportError) platform.reportError = showStandardErrorBox;
  if (!platform.firstActivation) platform.firstActivation = [](Form1& form) { form.Form_Activate(); };
  return platform;
}

}  // namespace

const QString Form1::kCaption = QString::fromLatin1(kWindowCaption);

Form1::Form1(std::unique_ptr<FrameStore> store, Platform platform)
    : QWidget(nullptr, kWindowFlags), platform_(withDefaults(std::move(platform))), store_(std::move(store)) {
  setWindowTitle(kCaption);
  setFixedSize(kClientWidth, kClientHeight);

  Picture1 = new PictureBox(this);
  Picture1->setGeometry(0, 0, kPictureBoxWidth, kPictureBoxHeight);
  Picture1->setFocus();

  connect(Picture1, &PictureBox::keyPressed, this, [this](std::int16_t code) { Picture1_KeyPress(code); });
  connect(Picture1, &PictureBox::pointerMoved, this,
          [this](std::int16_t button, std::int16_t shift, float x, float y) {
            Picture1_MouseMove(button, shift, x, y);
          });
  connect(Picture1, &PictureBox::clicked, this, &Form1::Picture1_Click);
  connect(Picture1, &PictureBox::doubleClicked, this, &Form1::Picture1_DblClick);
}

Form1::~Form1() = default;

void Form1::setFrameStore(std::unique_ptr<FrameStore> store) {
  if (!store_) store_ = std::move(store);
}

void Form1::Picture1_KeyPress(std::int16_t& KeyAscii) {
  if (applyKeyPress(state_, KeyAscii) == InputOutcome::quit) quitAction();
}

void Form1::Picture1_MouseMove(std::int16_t, std::int16_t, float& X, float& Y) {
  if (applyPointerMove(state_, X, Y) == InputOutcome::floatingPointError) {
    const RunTimeError error = RunTimeError::overflow();
    raiseRunTimeError(error.number(), QString::fromStdString(error.what()));
  }
}

void Form1::Picture1_Click() { applyClick(state_); }

void Form1::Picture1_DblClick() {
  if (applyDoubleClick(state_) == InputOutcome::quit) quitAction();
}

void Form1::Form_Activate() {
  // Errors end the program here: none may cross Qt's event dispatch.
  try {
    if (!store_) {
      const QScreen* s = screen();
      store_ = std::make_unique<FrameStore>(s ? s->devicePixelRatio() : 1.0);
    }
    runLoadingSequence(*this);
    initialiseRunState(state_);
    runFrameLoop(state_, *this);
  } catch (const ProgramEnded&) {
  } catch (const RunTimeError& error) {
    raiseRunTimeError(error.number(), QString::fromStdString(error.what()));
  } catch (const std::bad_alloc&) {
    raiseRunTimeError(static_cast<int>(RunTimeError::Code::outOfMemory), QStringLiteral("Out of memory"));
  } catch (const std::exception& error) {
    raiseRunTimeError(static_cast<int>(RunTimeError::Code::internalError),
                      QString::fromLocal8Bit(error.what()));
  }
}

bool Form1::clear() { return true; }

void Form1::endOnRequest() { endProgram(0); }

void Form1::takeFrame(int slot) { frames.at(static_cast<std::size_t>(slot)) = store_->take(slot); }

bool Form1::showFrame(int slot) { return Picture1->setPicture(frames.at(static_cast<std::size_t>(slot))); }

void Form1::pumpEvents() {
  QCoreApplication::processEvents();
  // Neither the loading nor the loop may go on once the program has been ended.
  if (ended_) throw ProgramEnded{};
  followScreenDensity();
}

void Form1::followScreenDensity() {
  if (!store_) return;
  std::unique_ptr<FrameStore> redrawn = densityRedraw_.poll(devicePixelRatio(), *store_);
  if (!redrawn) return;
  // Every picture is ready, so this takes no time; slots not yet loaded come from the new
  // store when the loading gets to them. The next assignment shows the new picture.
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    Frame& entry = frames.at(static_cast<std::size_t>(slot));
    if (!entry.isNull()) entry = redrawn->take(slot);
  }
  store_ = std::move(redrawn);
}

bool Form1::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    // Queued, so Qt finishes the activation (focus, first paint) before the loop starts.
    QMetaObject::invokeMethod(
        this, [this] { platform_.firstActivation(*this); }, Qt::QueuedConnection);
  }
  return QWidget::event(event);
}

void Form1::changeEvent(QEvent* event) {
  // The frame has no minimise or maximise box, but some desktops (openbox among them) ignore
  // that hint and offer both anyway. The animation must stay on screen at its one size, so
  // a minimised or maximised window is put back at once.
  if (event->type() == QEvent::WindowStateChange) {
    const Qt::WindowStates unwanted = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (QWindow* window = windowHandle(); window && (windowState() & unwanted)) {
      // The platform window may not have taken note of a state the desktop imposed (Qt's
      // X11 window keeps "normal" after an iconify from outside and would then ignore the
      // way back), so it is told the state first and then asked for a normal window,
      // which maps an iconified window again.
      window->setWindowStates(windowState());
      window->setWindowStates(windowState() & ~unwanted);
    }
  }
  QWidget::changeEvent(event);
}

void Form1::closeEvent(QCloseEvent* event) {
  // Closing the window must not leave the loop running without it: end the program.
  event->ignore();
  endOnRequest();
}

void Form1::quitAction() {
  if (!clear()) {
    raiseRunTimeError(static_cast<int>(RunTimeError::Code::clearFailed),
                      QStringLiteral("The window could not be cleared"));
    return;
  }
  endProgram(0);
}

void Form1::raiseRunTimeError(int number, const QString& description) {
  if (ended_) return;
  platform_.reportError(this, runTimeErrorMessage(number, description));
  endProgram(kRunTimeErrorStatus);
}

void Form1::endProgram(int status) {
  if (ended_) return;
  ended_ = true;
  platform_.endProgram(status);
}

}  // namespace velmirun
