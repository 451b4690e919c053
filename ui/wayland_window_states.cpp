#include "ui/wayland_window_states.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace velmirun {

namespace {

// Brings a maximised window back: the compositor takes no notice of a request to leave the
// maximised state until it has the surface at the maximised size, so the request is made
// again until the window is back at its own size, and only then is that size fixed again.
class MaximisedStateUndo : public QObject {
public:
  MaximisedStateUndo(QWidget& window, QSize fixedSize)
      : QObject(&window), window_(window), fixedSize_(fixedSize) {
    retry_.setInterval(100);
    connect(&retry_, &QTimer::timeout, this, &MaximisedStateUndo::step);
  }

  void begin() {
    window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    retry_.start();
  }

private:
  void step() {
    const Qt::WindowStates unwanted = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!(window_.windowState() & unwanted) && window_.size() == fixedSize_) {
      retry_.stop();
      window_.setFixedSize(fixedSize_);
      return;
    }
    window_.windowHandle()->setWindowStates(Qt::WindowNoState);
  }

  QWidget& window_;
  const QSize fixedSize_;
  QTimer retry_;
};

}  // namespace

void keepWindowStatesOnWayland(QWidget& window) {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  QWindow* handle = window.windowHandle();
  if (!handle) return;
  auto* undo = new MaximisedStateUndo(window, window.size());
  QPointer<QWidget> guarded(&window);
  // The title bar sets the state on the QWindow directly, which reports it at once.
  QObject::connect(handle, &QWindow::windowStateChanged, undo, [guarded, undo](Qt::WindowState state) {
    if (!guarded) return;
    if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen) {
      undo->begin();
    } else if (state == Qt::WindowMinimized) {
      // Not from inside the title bar's own event handling, which the hiding would end.
      QMetaObject::invokeMethod(
          guarded,
          [guarded] {
            if (!guarded) return;
            guarded->hide();
            guarded->windowHandle()->setWindowStates(Qt::WindowNoState);
            guarded->show();
            guarded->activateWindow();
          },
          Qt::QueuedConnection);
    }
  });
}

}  // namespace velmirun
