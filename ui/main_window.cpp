#include "ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QWindow>

#include <utility>

#include "engine/caption.h"
#include "ui/picture_box.h"

namespace velmirun {

namespace {

// Window flags: a title bar with a close box and a system menu, but no minimise or
// maximise box.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

}  // namespace

const QString MainWindow::kCaption = QString::fromLatin1(kWindowCaption);

MainWindow::MainWindow(std::unique_ptr<FrameStore> store, Platform platform)
    : QWidget(nullptr, kWindowFlags),
      firstActivation_(platform.firstActivation ? std::move(platform.firstActivation)
                                                : [](MainWindow& window) { window.host().loadAndPlay(); }),
      host_(*this, hostPlatform(platform), std::move(store)) {
  setWindowTitle(kCaption);
  setFixedSize(kClientWidth, kClientHeight);

  pictureBox_ = new PictureBox(this);
  pictureBox_->setGeometry(0, 0, kPictureBoxWidth, kPictureBoxHeight);
  pictureBox_->setFocus();

  connect(pictureBox_, &PictureBox::keyPressed, this, [this](std::int16_t code) { host_.onKeyPress(code); });
  connect(pictureBox_, &PictureBox::pointerMoved, this,
          [this](std::int16_t, std::int16_t, float x, float y) { host_.onPointerMove(x, y); });
  connect(pictureBox_, &PictureBox::clicked, this, [this] { host_.onClick(); });
  connect(pictureBox_, &PictureBox::doubleClicked, this, [this] { host_.onDoubleClick(); });
}

MainWindow::~MainWindow() = default;

PlayerHost::Platform MainWindow::hostPlatform(const Platform& platform) {
  PlayerHost::Platform forHost = platform;
  if (!forHost.reportError) {
    // The standard critical message box over the window, titled with the application's name.
    forHost.reportError = [this](const QString& message) {
      QMessageBox::critical(this, QCoreApplication::applicationName(), message);
    };
  }
  return forHost;
}

bool MainWindow::showPicture(const Frame& picture) { return pictureBox_->setPicture(picture); }

void MainWindow::pumpEvents() { QCoreApplication::processEvents(); }

qreal MainWindow::pixelRatio() const { return devicePixelRatio(); }

// Erases what was drawn on the window's own surface, which is never anything, so it
// leaves the picture alone and reports success.
bool MainWindow::clear() { return true; }

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    // Queued, so Qt finishes the activation (focus, first paint) before the loop starts.
    QMetaObject::invokeMethod(
        this, [this] { firstActivation_(*this); }, Qt::QueuedConnection);
  }
  return QWidget::event(event);
}

void MainWindow::changeEvent(QEvent* event) {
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

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the window must not leave the loop running without it: end the program.
  event->ignore();
  host_.endOnRequest();
}

}  // namespace velmirun
