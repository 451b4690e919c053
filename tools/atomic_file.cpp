#include "tools/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/native_names.h"

namespace velmirun::tool {

namespace {

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString failure(const QByteArray& path, const QString& why) {
  return QString("cannot write %1: %2").arg(argumentFromBytes(path), why);
}

// The permissions a newly created file gets: read and write for all, less the umask.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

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

}  // namespace

bool writeAtomically(const QByteArray& path, const std::function<bool(QIODevice&, QString&)>& write,
                     QString& error) {
  QByteArray temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = failure(path, reason(errno));
    return false;
  }
  const auto abandon = [&](const QString& why) {
    ::close(fd);
    ::unlink(temporary.constData());
    error = failure(path, why);
    return false;
  };

  {
    DescriptorDevice device(fd);
    QString why;
    const bool written = write(device, why);
    // A failed write decides the reason, even when the writer carried on regardless.
    if (device.failure() != 0) return abandon(reason(device.failure()));
    if (!written) return abandon(why);
  }
  if (::fchmod(fd, newFileMode()) != 0) return abandon(reason(errno));
  if (::close(fd) != 0) {
    const int closeError = errno;
    ::unlink(temporary.constData());
    error = failure(path, reason(closeError));
    return false;
  }
  if (::rename(temporary.constData(), path.constData()) != 0) {
    const int renameError = errno;
    ::unlink(temporary.constData());
    error = failure(path, reason(renameError));
    return false;
  }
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

QByteArray pathIn(const QByteArray& dir, const QString& name) {
  QByteArray path = dir;
  if (!path.endsWith('/')) path += '/';
  return path + name.toUtf8();
}

}  // namespace velmirun::tool
