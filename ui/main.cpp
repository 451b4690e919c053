#include <QApplication>

#include "packaging/application_icon.h"
#include "ui/main_window.h"
#include "ui/termination_signal.h"

int main(int argc, char* argv[]) {
  // The program takes no command line: Qt sees the program name only.
  static int qtArgc = argc > 0 ? 1 : 0;
  QApplication app(qtArgc, argv);
  QApplication::setApplicationName(QStringLiteral("velmirun"));
  QApplication::setApplicationVersion(QStringLiteral(VELMIRUN_VERSION_TEXT));
  QApplication::setWindowIcon(velmirun::applicationIcon());
  // Lets the desktop match the window with the installed launcher entry.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.velmirun"));

  // SIGTERM ends the program like the close box, from inside the event pump.
  velmirun::TerminationSignal termination;

  velmirun::MainWindow window;
  QObject::connect(&termination, &velmirun::TerminationSignal::received, &window,
                   [&window] { window.host().endOnRequest(); });
  window.show();
  // Without a window manager nobody else activates the window, and the loop starts there.
  window.activateWindow();
  // The pictures are drawn while the desktop maps and activates the window: slot 0 is
  // ready when the activation arrives, and the drawing threads do not slow down show().
  window.host().startDrawing();
  return app.exec();
}
