#include "tools/command_line.h"

#include "files/atomic_file.h"
#include "files/folder_paths.h"
#include "files/free_space.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "model/output_size.h"
#include "model/version.h"

namespace velmirun::tool {

namespace {

QString& madeNow() {
  static QString what;
  return what;
}

// Width of the progress line on the terminal now, 0 when none is shown.
qsizetype& progressWidth() {
  static qsizetype width = 0;
  return width;
}

// Blanks the progress line and puts the cursor back at its start.
void clearProgressLine() {
  qsizetype& width = progressWidth();
  if (width == 0) return;
  const QByteArray blank = '\r' + QByteArray(width, ' ') + '\r';
  std::fwrite(blank.constData(), 1, size_t(blank.size()), stderr);
  std::fflush(stderr);
  width = 0;
}

QString durationText(qint64 seconds) {
  if (seconds < 60) return QString("%1 s").arg(seconds);
  return QString("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

// A size in bytes as people read it: "640 kB", "5.8 MB", "14.6 GB" (powers of 1000, as disks
// are sold and `df -H` counts).
QString sizeText(double bytes) {
  const char* const units[] = {"bytes", "kB", "MB", "GB", "TB"};
  int unit = 0;
  while (bytes >= 999.95 && unit < 4) {
    bytes /= 1000.0;
    ++unit;
  }
  return unit == 0 ? QString("%1 bytes").arg(qint64(bytes))
                   : QString("%1 %2").arg(bytes, 0, 'f', unit == 1 ? 0 : 1).arg(units[unit]);
}

void printLine(const QString& text) {
  // A message never runs on from a half-finished progress line.
  clearProgressLine();
  // Whatever the message carries, it stays one line that does nothing to the terminal.
  const QByteArray bytes = nativeBytes(printableLine(text)) + '\n';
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

std::optional<QByteArray> outputDirectory(const QString& command, const QString& argument, int& status) {
  if (argument == "-") {
    status = usageError(command, "standard output ('-') cannot take a set of files; name a directory");
    return std::nullopt;
  }
  const QByteArray path = nativeBytes(argument);
  struct stat info {};
  if (statPath(path, info) != 0) {
    // A name the system refuses outright is no mistyped folder.
    if (errno == ENAMETOOLONG) {
      status = fail(QString("cannot write into %1: %2")
                        .arg(shownName(argument), QString::fromLocal8Bit(std::strerror(errno))));
      return std::nullopt;
    }
    status = usageError(command, QString("output directory %1 does not exist; expected an existing directory")
                                     .arg(shownName(argument)));
    return std::nullopt;
  }
  if (!S_ISDIR(info.st_mode)) {
    status = usageError(
        command, QString("%1 is not a directory; expected an existing directory").arg(shownName(argument)));
    return std::nullopt;
  }
  if (accessPath(path, W_OK) != 0) {
    status = usageError(command, QString("output directory %1 is not writable").arg(shownName(argument)));
    return std::nullopt;
  }
  // Trying is the only sure test: root passes access() on read-only and virtual file systems.
  QString error;
  if (!checkFolder(path, error)) {
    status = fail(error);
    return std::nullopt;
  }
  madeNow() = QString("the files in %1").arg(shownName(argument));
  return path;
}

std::optional<QByteArray> outputFile(const QString& command, const QString& argument,
                                     const QStringList& extensions, int& status) {
  const QByteArray path = nativeBytes(argument);
  const OutputTarget target = outputTarget(path);
  if (target.kind == OutputKind::Stream) {
    madeNow() = argument == "-" ? QString("standard output") : shownName(argument);
    return path;
  }
  if (target.kind == OutputKind::Refused) {
    status = fail(QString("cannot write %1: %2").arg(shownName(argument), target.why));
    return std::nullopt;
  }
  const QString suffix = QFileInfo(argument).suffix().toLower();
  if (!extensions.isEmpty() && !extensions.contains(suffix)) {
    QStringList expected;
    for (const QString& extension : extensions) expected << "." + extension;
    status = usageError(command,
                        QString("%1 does not end in %2; name the file so, or give '-' for standard output")
                            .arg(shownName(argument), expected.join(" or ")));
    return std::nullopt;
  }
  const QByteArray folder = folderOf(target.path);
  if (folderDescriptor(folder) < 0) {
    status =
        usageError(command, QString("the directory %1 for %2 does not exist; expected a file in an existing "
                                    "directory")
                                .arg(shownName(folder), shownName(argument)));
    return std::nullopt;
  }
  QString error;
  if (!checkOutput(path, error)) {
    status = fail(error);
    return std::nullopt;
  }
  madeNow() = shownName(argument);
  return path;
}

QString outputBeingMade() { return madeNow(); }

std::optional<QString> nearestSubcommand(const QString& word, const QStringList& names) {
  const QString typed = word.toLower();
  std::optional<QString> best;
  qsizetype bestDistance = 0;
  for (const QString& name : names) {
    // Edit distance with swaps of neighbours counted as one edit.
    const qsizetype n = typed.size(), m = name.size();
    std::vector<std::vector<qsizetype>> d(size_t(n + 1), std::vector<qsizetype>(size_t(m + 1)));
    for (qsizetype i = 0; i <= n; ++i) d[i][0] = i;
    for (qsizetype j = 0; j <= m; ++j) d[0][j] = j;
    for (qsizetype i = 1; i <= n; ++i)
      for (qsizetype j = 1; j <= m; ++j) {
        const qsizetype cost = typed[i - 1] == name[j - 1] ? 0 : 1;
        d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
        if (i > 1 && j > 1 && typed[i - 1] == name[j - 2] && typed[i - 2] == name[j - 1])
          d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    const qsizetype distance = d[n][m];
    // Two edits in a long word, one in a short one: more would suggest unrelated words.
    const qsizetype allowed = name.size() >= 6 ? 2 : 1;
    if (distance <= allowed && (!best || distance < bestDistance)) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}

bool printToStdout(const QByteArray& text) {
  std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  fail(QString("cannot write to standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
  return false;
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
  if (!parser_.parse(arguments)) {
    // Qt's message would carry the option as typed, control characters and all.
    const QStringList unknown = parser_.unknownOptionNames();
    if (!unknown.isEmpty())
      return usageError(command_, QString("Unknown option %1.").arg(quotedName(unknown.first())));
    return usageError(command_, parser_.errorText());
  }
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
    return printToStdout(usage.toUtf8()) ? kStatusOk : kStatusFailure;
  }
  if (command_.isEmpty() && parser_.isSet("version")) {
    return printToStdout(QByteArray(kProgram) + " " + kVersionText + "\n") ? kStatusOk : kStatusFailure;
  }
  const qsizetype given = parser_.positionalArguments().size();
  if (given < positionals) return usageError(command_, QString("missing %1").arg(missingName_));
  if (given > positionals)
    return usageError(
        command_,
        QString("unexpected argument %1").arg(quotedName(parser_.positionalArguments()[positionals])));
  return std::nullopt;
}

std::optional<double> CommandParser::number(const QCommandLineOption& option, double fallback, double min,
                                            double max, int& status) const {
  if (!parser_.isSet(option)) return fallback;
  const QString text = parser_.value(option);
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (ok && value >= min && value <= max) return value;
  status = usageError(command_, QString("--%1 must be a number from %2 to %3, not %4")
                                    .arg(option.names().constFirst())
                                    .arg(min)
                                    .arg(max)
                                    .arg(quotedName(text)));
  return std::nullopt;
}

std::optional<int> refuseWithoutRoom(const QByteArray& folder, double bytes, const QString& what) {
  const auto free = freeBytesIn(folder);
  const double needed = bytesNeededFor(bytes);
  if (!free || double(*free) >= needed) return std::nullopt;
  return fail(QString("not enough room in %1: %2 would take about %3 (%4 with room to spare), and %5 is free")
                  .arg(shownName(folder), what, sizeText(bytes), sizeText(needed), sizeText(double(*free))));
}

Progress::Progress(QString item, int total)
    : item_(std::move(item)), total_(total), onTerminal_(isatty(STDERR_FILENO) == 1) {
  clock_.start();
}

Progress::~Progress() {
  if (onTerminal_) clearProgressLine();
}

void Progress::step() {
  ++done_;
  if (!onTerminal_) return;
  // Short runs stay silent: a line that appears and vanishes at once only distracts, and the
  // time left means little before the work has gone on for a while.
  constexpr qint64 kQuietMs = 2000;
  // Rewriting the line more often than this only costs time.
  constexpr qint64 kRedrawMs = 250;
  const qint64 elapsed = clock_.elapsed();
  if (elapsed < kQuietMs || (elapsed - drawnAt_ < kRedrawMs && done_ < total_)) return;
  drawnAt_ = elapsed;
  const qint64 left = qint64(double(elapsed) * (total_ - done_) / done_ / 1000.0 + 0.5);
  const QString text =
      QString("%1 %2 of %3, about %4 left").arg(item_).arg(done_).arg(total_).arg(durationText(left));
  // A shorter line than the last one blanks the rest of it.
  qsizetype& width = progressWidth();
  const QByteArray line = '\r' + text.toUtf8().leftJustified(width, ' ');
  width = std::max(width, text.size());
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
  std::fflush(stderr);
}

}  // namespace velmirun::tool
