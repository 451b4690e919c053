#pragma once

// Writing output files so that they are either complete or not there. A regular file (or a
// new name) is written under a temporary name in the same folder, synced, and renamed over
// the final name; a symlink is followed to the file it names. Standard output ("-"), a FIFO
// or a character device gets the bytes streamed to it. Nothing else is ever written over.
// New files get mode 0666 less the umask (the system applies it when the file is made); a
// replaced file keeps its permission bits.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <mutex>
#include <vector>

namespace velmirun::tool {

// What a path given for output turns out to be.
enum class OutputKind {
  NewFile,      // nothing there yet (or a dangling symlink): a regular file is made
  RegularFile,  // replaced as a whole
  Stream,       // standard output, a FIFO or a character device: written to as it is
  Refused,      // a directory, socket, block device, or a path that cannot be looked at
};

struct OutputTarget {
  OutputKind kind = OutputKind::Refused;
  QByteArray path;  // what is written or renamed over: symlinks followed
  QString why;      // for Refused: the reason
};

// Looks at `path` ("-" is standard output) without changing anything.
OutputTarget outputTarget(const QByteArray& path);

// Checks that `path` can be written before any work is done: refused kinds, and for files
// whether a temporary can be made in the folder. On failure `error` says why, naming the file.
bool checkOutput(const QByteArray& path, QString& error);

// Checks that files can be made in the directory `dir`, by making a temporary one.
bool checkFolder(const QByteArray& dir, QString& error);

// Writes the file at `path` (bytes as the system takes them) through `write`, which fills
// the device it is given and returns false with `error` set if it cannot. On failure the
// message names the file and the system's reason, and nothing is left behind.
bool writeAtomically(const QByteArray& path, const std::function<bool(QIODevice&, QString&)>& write,
                     QString& error);

// The same for content that is ready.
bool writeAtomically(const QByteArray& path, const QByteArray& content, QString& error);

// Files written as one set: each is written under a temporary name (files/temporaries.h) as
// it comes, and none takes its name before all are written and on disk; commit() then renames
// them one after another, while no other run renames a set into the same folder. A rename
// that fails stops there: the files renamed before it stay, the rest are removed. What was
// not committed is removed. add() may be called from several threads.
class FileSet {
public:
  FileSet() = default;
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;
  ~FileSet();

  bool add(const QByteArray& path, const QByteArray& content, QString& error);
  bool commit(QString& error);

private:
  struct Member {
    QByteArray temporary;
    QByteArray path;
  };
  std::mutex mutex_;
  std::vector<Member> members_;
};

// `name` inside the directory `dir`, both as the system takes them.
QByteArray pathIn(const QByteArray& dir, const QString& name);

}  // namespace velmirun::tool
