#pragma once

// What every velmirun-frames subcommand shares: exit statuses, messages on stderr, file
// names taken byte for byte from the command line, option parsing and a progress line.

#include <QByteArray>
#include <QElapsedTimer>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

#include "files/native_names.h"

namespace velmirun::tool {

inline constexpr int kStatusOk = 0;       // everything written
inline constexpr int kStatusFailure = 1;  // a file could not be read or written
inline constexpr int kStatusUsage = 2;    // the command line was wrong

// The program's name in messages.
inline constexpr const char* kProgram = "velmirun-frames";

// Prints "velmirun-frames: MESSAGE" on stderr and returns kStatusFailure.
int fail(const QString& message);
// Prints the problem and a hint where help is found on stderr; returns kStatusUsage.
// `command` is the subcommand (empty for the program itself).
int usageError(const QString& command, const QString& message);

// Checks, before any work, that `argument` names an existing, writable directory and returns
// its path as the system takes it, or reports why not and sets `status` (2 for a wrong name,
// 1 when the system refuses a file there). `command` is the subcommand, for the hint.
std::optional<QByteArray> outputDirectory(const QString& command, const QString& argument, int& status);

// Checks, before any work, the FILE argument of `command`: "-" (standard output), a FIFO or a
// character device is written to as it is; a regular file needs an existing folder and, if
// `extensions` are given ("pdf"), one of them, any case. A directory or other special file is
// refused. Returns the path as the system takes it, or nothing with `status` set.
std::optional<QByteArray> outputFile(const QString& command, const QString& argument,
                                     const QStringList& extensions, int& status);

// What the run is making, for a message when memory runs out: the FILE or OUTDIR argument
// once outputFile() or outputDirectory() has accepted it, else empty.
QString outputBeingMade();

// The subcommand nearest to `word` by edit distance, if one is near enough to be a typo.
std::optional<QString> nearestSubcommand(const QString& word, const QStringList& names);

// Writes `text` to standard output; false (after saying why on stderr) if it could not be
// written whole, as on a full disk.
bool printToStdout(const QByteArray& text);

// A parser set up for one subcommand: --help, the options the caller adds, and the
// conventions for errors. `command` is empty for the program itself.
class CommandParser {
public:
  CommandParser(QString command, const QString& description);

  QCommandLineParser& parser() { return parser_; }
  const QCommandLineParser& parser() const { return parser_; }
  const QString& name() const { return command_; }

  // Declares a positional argument; the first one is named when it is missing.
  void addPositional(const QString& name, const QString& description, const QString& syntax = {});

  // Parses `arguments` (program name first). Returns a status to end with when the run
  // is over already (help shown, or a usage error reported), nothing when it goes on.
  // `positionals` is the required number of positional arguments.
  std::optional<int> parse(const QStringList& arguments, int positionals);

  // The value of a numeric option within [min, max], or a usage error.
  std::optional<double> number(const QCommandLineOption& option, double fallback, double min, double max,
                               int& status) const;

private:
  QString command_;
  QCommandLineParser parser_;
  QString missingName_;  // the positional argument a short command line lacks
};

// A line on stderr that counts finished steps and the time left ("frame 12 of 300, about
// 1 min 5 s left"), rewritten in place and blanked at the end, or by the first message. It is
// shown only when stderr is a terminal and the work has gone on for a few seconds.
class Progress {
public:
  // `item` names one step ("frame").
  Progress(QString item, int total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void step();

private:
  QString item_;
  int total_ = 0;
  int done_ = 0;
  bool onTerminal_ = false;
  qint64 drawnAt_ = 0;   // when the line was last drawn, in ms since the work began
  QElapsedTimer clock_;  // since the work began
};

// Refuses the run when the file system that holds `folder` has too little room for about
// `bytes` of `what` ("the pictures"): says so, naming both, and returns kStatusFailure.
// Nothing when there is room, or when the system cannot say how much.
std::optional<int> refuseWithoutRoom(const QByteArray& folder, double bytes, const QString& what);

}  // namespace velmirun::tool
