#include "files/free_space.h"

#include <sys/statvfs.h>

#include "files/folder_paths.h"

namespace velmirun::tool {

std::optional<std::uint64_t> freeBytesIn(const QByteArray& dir) {
  // Through the folder's descriptor, so a folder deeper than PATH_MAX is measured too.
  const int folder = folderDescriptor(dir);
  struct statvfs info {};
  if (folder < 0 || fstatvfs(folder, &info) != 0) return std::nullopt;
  // f_bavail, not f_bfree: the blocks kept for root are not the user's to fill.
  return std::uint64_t(info.f_bavail) * std::uint64_t(info.f_frsize);
}

}  // namespace velmirun::tool
