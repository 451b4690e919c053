#include <QApplication>

#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/display_check.h"
#include "host/screen_check.h"
#include "model/version.h"
#include "packaging/application_icon.h"
#include "ui/main_window.h"
#include "ui/termination_signal.h"
#include "ui/wayland_window_states.h"

namespace {

// Why the program does not start, in one line on standard error; the caller exits with 1.
int refuseToStart(const std::string& reason) {
  std::fprintf(stderr, "velmirun: %s\n", reason.c_str());
  return 1;
}

// Qt ends a start without a usable platform with abort() and advice to reinstall; the
// display check above catches the usual causes, this catches the rest.
QtMessageHandler qtDefaultHandler = nullptr;
void reportPlatformFailure(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    qtDefaultHandler(type, context, message);
    return;
  }
  std::fprintf(stderr, "velmirun: cannot open a window: no display platform of Qt could start\n");
  std::_Exit(1);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (const std::string reason = velmirun::missingDisplay(); !reason.empty()) return refuseToStart(reason);

  // The program takes no command line: Qt sees the program name only.
  static int qtArgc = argc > 0 ? 1 : 0;
  qtDefaultHandler = qInstallMessageHandler(reportPlatformFailure);
  QApplication app(qtArgc, argv);
  qInstallMessageHandler(qtDefaultHandler);
  QApplication::setApplicationName(QStringLiteral("velmirun"));
  QApplication::setApplicationVersion(QString::fromLatin1(velmirun::kVersionText));
  QApplication::setWindowIcon(velmirun::applicationIcon());
  // Lets the desktop match the window with the installed launcher entry.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.velmirun"));

  // SIGTERM ends the program like the close box, from inside the event pump.
  velmirun::TerminationSignal termination;

  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    if (const std::string reason =
            velmirun::unusablePixelRatio(primary->devicePixelRatio(), velmirun::memoryForPictures());
        !reason.empty())
      return refuseToStart(reason);
  }

  velmirun::MainWindow window;
  QObject::connect(&termination, &velmirun::TerminationSignal::received, &window,
                   [&window] { window.host().endOnRequest(); });
  window.show();
  if (const QScreen* screen = window.screen()) {
    const QRect area = screen->availableGeometry();
    const QSize frame = window.frameGeometry().size();
    if (const std::string notice = velmirun::screenTooSmall(area.width(), area.height(), frame.width(), frame.height());
        !notice.empty())
      std::fprintf(stderr, "velmirun: %s\n", notice.c_str());
  }
  velmirun::keepWindowStatesOnWayland(window);
  // Without a window manager nobody else activates the window, and the loop starts there.
  window.activateWindow();
  // The pictures are drawn while the desktop maps and activates the window: slot 0 is
  // ready when the activation arrives, and the drawing threads do not slow down show().
  window.host().startDrawing();
  return app.exec();
}
