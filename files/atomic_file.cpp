#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "files/folder_paths.h"
#include "files/native_names.h"
#include "files/temporaries.h"

namespace velmirun::tool {

namespace {

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString failure(const QByteArray& path, const QString& why) {
  return QString("cannot write %1: %2").arg(shownName(path), why);
}

void syncFolderOf(const QByteArray& path) {
  const int folder = folderDescriptor(folderOf(path));
  if (folder < 0) return;
  const int dir = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

// --- Writing ---------------------------------------------------------------------------------

// Writes straight to a file descriptor and keeps the system's error number of a failed
// write, which a buffered QFile would lose.
class DescriptorDevice final : public QIODevice {
public:
  explicit DescriptorDevice(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
  int failure() const { return failure_; }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    qint64 done = 0;
    while (done < size) {
      const ssize_t n = ::write(fd_, data + done, size_t(size - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failure_ = n < 0 ? errno : ENOSPC;
        setErrorString(reason(failure_));
        return -1;
      }
      done += n;
    }
    return done;
  }

private:
  int fd_;
  int failure_ = 0;  // errno of the first failed write
};

// Fills `fd` through `write`; empty on success, else the reason.
QString fill(int fd, const std::function<bool(QIODevice&, QString&)>& write) {
  DescriptorDevice device(fd);
  QString why;
  const bool written = write(device, why);
  // A failed write decides the reason, even when the writer carried on regardless.
  if (device.failure() != 0) return reason(device.failure());
  if (!written) return why.isEmpty() ? QString("the content could not be made") : why;
  return {};
}

// Gives a file that replaces `target` the old one's permission bits (and, for root, owner).
bool keepModeOf(int fd, const QByteArray& target, OutputKind kind) {
  if (kind != OutputKind::RegularFile) return true;
  struct stat old {};
  if (statPath(target, old) != 0) return true;  // gone meanwhile: a new file
  if (geteuid() == 0) {
    // Worth a try only: a file root cannot hand on stays root's, as a new one would be.
    [[maybe_unused]] const int handedOn = ::fchown(fd, old.st_uid, old.st_gid);
  }
  return ::fchmod(fd, old.st_mode & 07777 & ~mode_t(S_ISUID | S_ISGID)) == 0;
}

}  // namespace

OutputTarget outputTarget(const QByteArray& path) {
  OutputTarget target;
  target.path = path;
  if (path == "-") {
    target.kind = OutputKind::Stream;
    return target;
  }
  struct stat info {};
  if (statPath(path, info) != 0) {
    if (errno != ENOENT) {
      target.why = reason(errno);
      return target;
    }
    target.kind = OutputKind::NewFile;
    target.path = followLinks(path);  // a dangling link: the file is made where it points
    return target;
  }
  if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
    target.kind = OutputKind::Stream;
  } else if (S_ISREG(info.st_mode)) {
    target.kind = OutputKind::RegularFile;
    target.path = followLinks(path);  // a link stays a link: the file it names is replaced
  } else if (S_ISDIR(info.st_mode)) {
    target.why = reason(EISDIR);
  } else {
    target.why = QString("not a regular file, a FIFO or a character device");
  }
  return target;
}

bool checkOutput(const QByteArray& path, QString& error) {
  const OutputTarget target = outputTarget(path);
  if (target.kind == OutputKind::Refused) {
    error = failure(path, target.why);
    return false;
  }
  if (target.kind == OutputKind::Stream) return true;
  QByteArray named;
  const int fd = openTemporary(target.path, named);
  if (fd < 0) {
    error = failure(path, reason(errno));
    return false;
  }
  ::close(fd);
  removeTemporary(named);
  return true;
}

bool checkFolder(const QByteArray& dir, QString& error) {
  QByteArray named;
  const int fd = openTemporary(pathIn(dir, "probe"), named);
  if (fd < 0) {
    error = QString("cannot write into %1: %2").arg(shownName(dir), reason(errno));
    return false;
  }
  ::close(fd);
  removeTemporary(named);
  return true;
}

// Writes a temporary beside `target` through `write`, with the target's mode, and returns its
// name once it is closed; with `sync` its data is on disk first. On failure nothing is left
// and `error` names `path`.
QByteArray writeTemporary(const QByteArray& path, const OutputTarget& target,
                          const std::function<bool(QIODevice&, QString&)>& write, bool sync, QString& error) {
  QByteArray named;
  const int fd = openTemporary(target.path, named);
  if (fd < 0) {
    error = failure(path, reason(errno));
    return {};
  }
  const auto abandon = [&](const QString& why) {
    ::close(fd);
    removeTemporary(named);
    error = failure(path, why);
    return QByteArray();
  };
  QString why;
  try {
    why = fill(fd, write);
  } catch (...) {
    // Out of memory while the content was made: nothing of it stays.
    ::close(fd);
    removeTemporary(named);
    throw;
  }
  if (!why.isEmpty()) return abandon(why);
  if (!keepModeOf(fd, target.path, target.kind)) return abandon(reason(errno));
  if (sync && ::fsync(fd) != 0 && errno != EINVAL) return abandon(reason(errno));
  if (named.isEmpty()) {
    named = nameTemporary(fd, target.path);
    if (named.isEmpty()) return abandon(reason(errno));
  }
  if (::close(fd) != 0) {
    const int closeError = errno;
    removeTemporary(named);
    error = failure(path, reason(closeError));
    return {};
  }
  return named;
}

bool writeAtomically(const QByteArray& path, const std::function<bool(QIODevice&, QString&)>& write,
                     QString& error) {
  const OutputTarget target = outputTarget(path);
  if (target.kind == OutputKind::Refused) {
    error = failure(path, target.why);
    return false;
  }
  if (target.kind == OutputKind::Stream) {
    const bool standardOutput = path == "-";
    const int fd = standardOutput ? STDOUT_FILENO : openPath(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      error = failure(path, reason(errno));
      return false;
    }
    const QString why = fill(fd, write);
    const int closed = standardOutput ? 0 : ::close(fd);
    const int closeError = errno;
    if (!why.isEmpty() || closed != 0) {
      error = failure(path, why.isEmpty() ? reason(closeError) : why);
      return false;
    }
    return true;
  }

  // The data is on disk before the name points at it, so a crash leaves the old file or the new.
  const QByteArray named = writeTemporary(path, target, write, true, error);
  if (named.isEmpty()) return false;
  int renameError = 0;
  {
    std::lock_guard lock(temporariesLock());
    renameError = renameTemporary(named, target.path);
  }
  if (renameError != 0) {
    removeTemporary(named);
    error = failure(path, reason(renameError));
    return false;
  }
  syncFolderOf(target.path);
  return true;
}

bool writeAtomically(const QByteArray& path, const QByteArray& content, QString& error) {
  return writeAtomically(
      path,
      [&](QIODevice& device, QString& why) {
        if (device.write(content) == content.size()) return true;
        why = device.errorString();
        return false;
      },
      error);
}

FileSet::~FileSet() {
  for (const Member& member : members_) removeTemporary(member.temporary);
}

bool FileSet::add(const QByteArray& path, const QByteArray& content, QString& error) {
  const OutputTarget target = outputTarget(path);
  if (target.kind != OutputKind::NewFile && target.kind != OutputKind::RegularFile) {
    // A set is renamed into place; a stream or a device has no place to rename into.
    error = failure(path, target.kind == OutputKind::Refused ? target.why : QString("not a regular file"));
    return false;
  }
  // Synced all at once at commit().
  const QByteArray named = writeTemporary(
      path, target,
      [&](QIODevice& device, QString& writeError) {
        if (device.write(content) == content.size()) return true;
        writeError = device.errorString();
        return false;
      },
      false, error);
  if (named.isEmpty()) return false;
  std::lock_guard lock(mutex_);
  try {
    members_.push_back({named, target.path});
  } catch (...) {
    removeTemporary(named);  // a member the set does not know would outlive it
    throw;
  }
  return true;
}

bool FileSet::commit(QString& error) {
  std::lock_guard lock(mutex_);
  if (members_.empty()) return true;
  // One sync of the whole file system puts every member's data on disk before any name
  // points at it; a sync per file would cost a journal commit each.
  const int folder = folderDescriptor(folderOf(members_.front().temporary));
  const int dir = folder < 0 ? -1 : ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) ::syncfs(dir);
  // Runs that write sets into one folder take turns at renaming, so that the folder holds one
  // run's whole set, never a mix of two. The lock is the folder's own: nothing is left behind,
  // and it goes with the descriptor however the run ends.
  struct FolderTurn {
    int fd;
    explicit FolderTurn(int dir) : fd(dir) {
      while (fd >= 0 && ::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
    ~FolderTurn() {
      if (fd >= 0) ::close(fd);
    }
  } turn(dir);
  {
    // Under the lock a signal waits until the set is all in place.
    std::lock_guard names(temporariesLock());
    for (size_t i = 0; i < members_.size(); ++i) {
      if (const int renameError = renameTemporary(members_[i].temporary, members_[i].path);
          renameError != 0) {
        error = failure(members_[i].path, reason(renameError));
        members_.erase(members_.begin(), members_.begin() + long(i));
        return false;  // the rest are removed with the set
      }
    }
  }
  syncFolderOf(members_.front().path);
  members_.clear();
  return true;
}

QByteArray pathIn(const QByteArray& dir, const QString& name) {
  QByteArray path = dir;
  if (!path.endsWith('/')) path += '/';
  return path + name.toUtf8();
}

}  // namespace velmirun::tool
