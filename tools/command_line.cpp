#include "tools/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace velmirun::tool {

namespace {

void printLine(const QString& text) {
  const QByteArray bytes = nativeBytes(text) + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

}  // namespace

int fail(const QString& message) {
  printLine(QString("%1: %2").arg(kProgram, message));
  return kStatusFailure;
}

int usageError(const QString& command, const QString& message) {
  const QString help =
      command.isEmpty() ? QString("%1 --help").arg(kProgram) : QString("%1 %2 --help").arg(kProgram, command);
  printLine(QString("%1: %2").arg(kProgram, message));
  printLine(QString("Try '%1' for more information.").arg(help));
  return kStatusUsage;
}

std::optional<QByteArray> outputDirectory(const QString& argument, int& status) {
  const QByteArray path = nativeBytes(argument);
  struct stat info {};
  if (::stat(path.constData(), &info) != 0) {
    status = fail(QString("output directory %1 does not exist").arg(argument));
    return std::nullopt;
  }
  if (!S_ISDIR(info.st_mode)) {
    status = fail(QString("%1 is not a directory").arg(argument));
    return std::nullopt;
  }
  if (::access(path.constData(), W_OK) != 0) {
    status = fail(QString("output directory %1 is not writable").arg(argument));
    return std::nullopt;
  }
  return path;
}

CommandParser::CommandParser(QString command, const QString& description) : command_(std::move(command)) {
  parser_.setApplicationDescription(description);
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // Own --help and --version: Qt's versions also offer Qt's options, which this program
  // does not take.
  parser_.addOption(QCommandLineOption({"h", "help"}, "Shows this help and ends."));
  if (command_.isEmpty())
    parser_.addOption(QCommandLineOption({"v", "version"}, "Shows the version and ends."));
}

void CommandParser::addPositional(const QString& name, const QString& description, const QString& syntax) {
  parser_.addPositionalArgument(name, description, syntax);
  if (missingName_.isEmpty()) missingName_ = name;
}

std::optional<int> CommandParser::parse(const QStringList& arguments, int positionals) {
  if (!parser_.parse(arguments)) return usageError(command_, parser_.errorText());
  if (parser_.isSet("help")) {
    QString usage = parser_.helpText();
    // The parser names the program by its path; users call it by its name.
    const int lineEnd = usage.indexOf('\n');
    const QString first = usage.left(lineEnd);
    const int options = first.indexOf(" [options]");
    if (first.startsWith("Usage: ") && options > 0) {
      const QString name = command_.isEmpty() ? QString(kProgram) : QString("%1 %2").arg(kProgram, command_);
      usage.replace(0, options, "Usage: " + name);
    }
    const QByteArray bytes = usage.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return kStatusOk;
  }
  if (command_.isEmpty() && parser_.isSet("version")) {
    std::printf("%s %s\n", kProgram, VELMIRUN_VERSION_TEXT);
    return kStatusOk;
  }
  const qsizetype given = parser_.positionalArguments().size();
  if (given < positionals) return usageError(command_, QString("missing %1").arg(missingName_));
  if (given > positionals)
    return usageError(command_,
                      QString("unexpected argument '%1'").arg(parser_.positionalArguments()[positionals]));
  return std::nullopt;
}

std::optional<double> CommandParser::number(const QCommandLineOption& option, double fallback, double min,
                                            double max, int& status) const {
  if (!parser_.isSet(option)) return fallback;
  const QString text = parser_.value(option);
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (ok && value >= min && value <= max) return value;
  status = usageError(command_, QString("--%1 must be a number from %2 to %3, not '%4'")
                                    .arg(option.names().constFirst())
                                    .arg(min)
                                    .arg(max)
                                    .arg(text));
  return std::nullopt;
}

Progress::Progress(QString what, int total) : what_(std::move(what)), total_(total) { clock_.start(); }

Progress::~Progress() {
  if (shown_) std::fputs("\n", stderr);
}

void Progress::step() {
  ++done_;
  // Quick exports stay silent; a line that appears and vanishes at once only distracts.
  constexpr qint64 kMomentMs = 300;
  if (!shown_ && clock_.elapsed() < kMomentMs) return;
  if (!isatty(STDERR_FILENO)) return;
  shown_ = true;
  const QByteArray line = QString("\r%1: %2 %3/%4").arg(kProgram, what_).arg(done_).arg(total_).toUtf8();
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
  std::fflush(stderr);
}

}  // namespace velmirun::tool
