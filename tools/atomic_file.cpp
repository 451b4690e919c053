#include "tools/atomic_file.h"

#include <QFile>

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
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return abandon(file.errorString());
    QString why;
    if (!write(file, why)) return abandon(file.error() != QFileDevice::NoError ? file.errorString() : why);
    if (!file.flush() || file.error() != QFileDevice::NoError) return abandon(file.errorString());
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
