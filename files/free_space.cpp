#include "files/free_space.h"

#include <sys/statvfs.h>

namespace velmirun::tool {

std::optional<std::uint64_t> freeBytesIn(const QByteArray& dir) {
  struct statvfs info {};
  if (statvfs(dir.constData(), &info) != 0) return std::nullopt;
  // f_bavail, not f_bfree: the blocks kept for root are not the user's to fill.
  return std::uint64_t(info.f_bavail) * std::uint64_t(info.f_frsize);
}

QByteArray folderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return ".";
  if (slash == 0) return "/";
  return path.left(slash);
}

}  // namespace velmirun::tool
