// velmirun-frames: teaching material from the mechanism model and the frame renderer.
// The first argument picks a subcommand; without one, `velmirun-frames OUTDIR` writes the
// frame pictures, a contact sheet and a plot of the valve lift.

#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <new>

#include "files/atomic_file.h"
#include "files/folder_paths.h"
#include "files/temporaries.h"
#include "tools/command_line.h"
#include "tools/subcommands.h"

namespace {

// Only real trouble reaches stderr; the platform's notes (a missing XDG_RUNTIME_DIR, fonts)
// are not the user's business.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) velmirun::tool::fail(message);
}

int runCommand(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
  using namespace velmirun::tool;
  try {
    return runCommand(argc, argv);
  } catch (const std::bad_alloc&) {
    // Unwinding has removed the temporaries of the run; a message names what was made.
    const QString what = outputBeingMade();
    return fail(what.isEmpty() ? QString("out of memory")
                               : QString("out of memory while making %1").arg(what));
  }
}

namespace {

int runCommand(int argc, char** argv) {
  using namespace velmirun::tool;

  // Before any thread starts: an interrupted run leaves no temporary file behind.
  removeTemporariesOnSignals();
  // Pictures are drawn off screen whatever display the environment names.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quietMessages);
  // A file-size limit shows up as a failed write with its reason, not a killed program.
  std::signal(SIGXFSZ, SIG_IGN);

  // Qt sees only the program's name, so options such as -platform stay ours.
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);

  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << argumentFromBytes(QByteArray(argv[i]));

  if (arguments.size() > 1) {
    QStringList names;
    for (const Subcommand& command : subcommands()) {
      names << command.name;
      if (arguments[1] != QLatin1String(command.name)) continue;
      QStringList own = arguments.mid(2);
      own.prepend(QString("%1 %2").arg(kProgram, command.name));
      return command.run(own);
    }
    // A first word that is neither a subcommand nor something on disk is most likely a
    // mistyped subcommand: say so rather than complain about a directory or an argument.
    const QString& first = arguments[1];
    struct stat info {};
    if (!first.startsWith('-') && statPath(nativeBytes(first), info) != 0 && errno != ENAMETOOLONG) {
      if (const auto nearest = nearestSubcommand(first, names))
        return usageError(
            {}, QString("%1 is not a subcommand; did you mean '%2'?").arg(quotedName(first), *nearest));
      if (arguments.size() == 2)
        return usageError({},
                          QString("%1 is neither a subcommand nor an existing directory: output directory "
                                  "%2 does not exist")
                              .arg(quotedName(first), shownName(first)));
    }
  }
  return runDefaultExport(arguments);
}

}  // namespace
