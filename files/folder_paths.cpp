/*
 * Reaches any path through a descriptor of its folder. folderOf and nameOf split a path;
 * folderDescriptor opens the folder once, in stretches when it is too long, and caches it in a map
 * that is never freed. The wrappers then make the *at form of each system call relative to that
 * descriptor, and followLinks chains lstatPath and readLinkPath.
 */
#include "files/folder_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace velmirun::tool {

namespace {

// With O_PATH the descriptor reads nothing; it only anchors the *at calls.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Opens `folder` from `base` a stretch of whole components at a time, each stretch short
// enough for the system; a single component too long for it fails as the system says.
int openInStretches(int base, const QByteArray& folder) {
  // The first anchor is reopened even when the path is relative, so the loop may close every
  // anchor it replaces.
  int at = ::openat(base, folder.startsWith('/') ? "/" : ".", kFolderFlags);
  qsizetype start = 0;
  while (at >= 0) {
    while (start < folder.size() && folder[start] == '/') ++start;
    if (start == folder.size()) return at;
    qsizetype end = start;
    while (end < folder.size()) {
      qsizetype next = folder.indexOf('/', end + 1);
      if (next < 0) next = folder.size();
      // The stretch grows one component at a time while it stays under PATH_MAX; a lone first
      // component that long is still taken, and its openat fails as the system says.
      if (next - start >= PATH_MAX && end > start) break;
      end = next;
    }
    const int inner = ::openat(at, folder.mid(start, end - start).constData(), kFolderFlags);
    // close may change errno, so the open's error is kept for the caller, who gets -1 once the
    // loop ends.
    const int openError = errno;
    ::close(at);
    errno = openError;
    at = inner;
    start = end;
  }
  return -1;
}

int openFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), kFolderFlags);
  // Only a path too long for open takes the stretch route; any other failure is final.
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  return openInStretches(AT_FDCWD, folder);
}

// Every folder opened so far, by the path it was asked for by. The descriptors stay open
// until the program ends: temporaries are removed through them, also on a signal.
std::mutex& foldersLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::map<std::string, int, std::less<>>& openFolders() {
  static auto* folders = new std::map<std::string, int, std::less<>>;
  return *folders;
}

}  // namespace

QByteArray folderOf(const QByteArray& path) {
  // "a/b" gives "a", "/x" gives "/", and "a/b/" gives "a/b", with nameOf giving ".".
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return ".";
  if (slash == 0) return "/";
  return path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return path;
  return slash + 1 == path.size() ? QByteArray(".") : path.mid(slash + 1);
}

QByteArray inFolder(const QByteArray& folder, const QByteArray& name) {
  // This avoids a "./" prefix and a doubled slash after the root.
  return folder == "." ? name : folder == "/" ? "/" + name : folder + '/' + name;
}

int folderDescriptor(const QByteArray& folder) {
  const std::string_view key(folder.constData(), size_t(folder.size()));
  std::lock_guard lock(foldersLock());
  // The key is the exact bytes, so "a" and "./a" are kept separately; a failure is not stored, so
  // the next call tries again.
  if (const auto known = openFolders().find(key); known != openFolders().end()) return known->second;
  const int fd = openFolder(folder);
  if (fd < 0) return -1;
  try {
    openFolders().emplace(key, fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
  return fd;
}

int statPath(const QByteArray& path, struct stat& info) {
  const int dir = folderDescriptor(folderOf(path));
  return dir < 0 ? -1 : ::fstatat(dir, nameOf(path).constData(), &info, 0);
}

int lstatPath(const QByteArray& path, struct stat& info) {
  const int dir = folderDescriptor(folderOf(path));
  return dir < 0 ? -1 : ::fstatat(dir, nameOf(path).constData(), &info, AT_SYMLINK_NOFOLLOW);
}

int accessPath(const QByteArray& path, int mode) {
  const int dir = folderDescriptor(folderOf(path));
  return dir < 0 ? -1 : ::faccessat(dir, nameOf(path).constData(), mode, 0);
}

int openPath(const QByteArray& path, int flags, mode_t mode) {
  const int dir = folderDescriptor(folderOf(path));
  return dir < 0 ? -1 : ::openat(dir, nameOf(path).constData(), flags, mode);
}

QByteArray readLinkPath(const QByteArray& path) {
  const int dir = folderDescriptor(folderOf(path));
  if (dir < 0) return {};
  char buffer[PATH_MAX];
  const ssize_t n = ::readlinkat(dir, nameOf(path).constData(), buffer, sizeof buffer);
  // readlinkat adds no terminating zero, so its result gives the length.
  return n <= 0 ? QByteArray() : QByteArray(buffer, n);
}

QByteArray followLinks(QByteArray path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info {};
    if (lstatPath(path, info) != 0 || !S_ISLNK(info.st_mode)) return path;
    const QByteArray link = readLinkPath(path);
    if (link.isEmpty()) return path;
    // A relative target joins the link's folder: "d/l" holding "../f" becomes "d/../f", which the
    // next round checks again.
    path = link.startsWith('/') ? link : inFolder(folderOf(path), link);
  }
  return path;
}

}  // namespace velmirun::tool
