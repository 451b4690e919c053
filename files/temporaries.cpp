#include "files/temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "files/folder_paths.h"

namespace velmirun::tool {

namespace {

// --- Temporary names -------------------------------------------------------------------------
// Every temporary name in the file system is listed here while it exists, with the descriptor
// of its folder (open for the whole run), so that it can be removed however deep the folder
// lies. Names are made, renamed and removed only under the lock, so the signal watcher, which
// takes the lock and never gives it back, sees every one of them. The lock and the lists are
// never destroyed: a signal may come while the program's static objects are torn down.

// Path to folder descriptor. Looked up by std::string_view, so that removing a name never
// allocates (it runs in destructors, also when memory is short).
std::map<std::string, int, std::less<>>& temporaries() {
  static auto* names = new std::map<std::string, int, std::less<>>;
  return *names;
}

std::string_view viewOf(const QByteArray& name) { return {name.constData(), size_t(name.size())}; }

// The last component of a temporary's or a lock's path (never one that ends in a slash),
// without allocating: for removal on a signal.
const char* lastComponent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// --- Runs and their leftovers ----------------------------------------------------------------
// Each run names its temporaries .velmirun-RUN-N.tmp, RUN drawn at random, and holds an flock
// on .velmirun-RUN.lock in every folder it writes into while it lives. The system drops the
// lock when the run ends, however it ends, so a lock that can be taken marks a dead run,
// whose temporaries are then removed; process numbers, which a new run may get again (in a
// PID namespace it always does), decide nothing.

constexpr char kPrefix[] = ".velmirun-";

// This run's name in temporary names: 12 letters and digits from the system's random source.
const QByteArray& runName() {
  static const QByteArray name = [] {
    unsigned char bytes[12] = {};
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    const bool random = fd >= 0 && ::read(fd, bytes, sizeof bytes) == ssize_t(sizeof bytes);
    if (fd >= 0) ::close(fd);
    if (!random) {
      // No random source (a bare chroot): the time and the process still tell runs apart.
      const auto seed =
          quint64(std::chrono::steady_clock::now().time_since_epoch().count()) ^ quint64(getpid());
      for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = (unsigned char)(seed >> (8 * (i % 8)) ^ i * 37);
    }
    QByteArray text;
    for (const unsigned char byte : bytes) text += "0123456789abcdefghijklmnopqrstuvwxyz"[byte % 36];
    return text;
  }();
  return name;
}

// Lock files this run holds, by folder descriptor and name; kept open (and so locked) until
// the program ends.
std::vector<std::pair<int, std::string>>& heldLocks() {
  static auto* locks = new std::vector<std::pair<int, std::string>>;
  return *locks;
}

std::set<std::string, std::less<>>& claimedFolders() {
  static auto* folders = new std::set<std::string, std::less<>>;
  return *folders;
}

// The run's name in an entry called .velmirun-RUN.lock, or empty.
std::string_view lockOwner(std::string_view entry) {
  constexpr std::string_view prefix(kPrefix), suffix(".lock");
  if (entry.size() <= prefix.size() + suffix.size() || entry.substr(0, prefix.size()) != prefix ||
      entry.substr(entry.size() - suffix.size()) != suffix)
    return {};
  const std::string_view run = entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
  return run.find_first_of("-/") == std::string_view::npos ? run : std::string_view();
}

// Removes what runs that have ended left in the folder open on `folder`: their temporaries,
// then their lock.
void removeLeftovers(int folder) {
  const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return;
  DIR* listing = ::fdopendir(readable);
  if (!listing) {
    ::close(readable);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
  const int dir = ::dirfd(listing);
  for (const std::string& name : names) {
    const std::string_view run = lockOwner(name);
    if (run.empty()) continue;
    const int lock = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (lock < 0) continue;
    // Taken at once only when no living run holds it.
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
      const std::string temporaryPrefix = std::string(kPrefix) + std::string(run) + '-';
      for (const std::string& other : names)
        if (other.size() > temporaryPrefix.size() + 4 && other.starts_with(temporaryPrefix) &&
            other.ends_with(".tmp"))
          ::unlinkat(dir, other.c_str(), 0);
      ::unlinkat(dir, name.c_str(), 0);
    }
    ::close(lock);
  }
  ::closedir(listing);
}

// Makes this run's lock in the folder open on `folder`, already locked when its name appears.
void holdLock(int folder) {
  const QByteArray name = kPrefix + runName() + ".lock";
  int fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
  if (fd >= 0) {
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd);
    if (::flock(fd, LOCK_EX) != 0 ||
        ::linkat(AT_FDCWD, procPath.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) != 0) {
      ::close(fd);
      fd = -1;
    }
  } else {
    // Named first, locked a moment later: a run that looks in between takes it for a dead
    // run's and removes it, with none of this run's temporaries yet to remove.
    fd = ::openat(folder, name.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0644);
    if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
      ::close(fd);
      ::unlinkat(folder, name.constData(), 0);
      fd = -1;
    }
  }
  if (fd < 0) return;  // a folder that takes no files takes no temporaries either
  heldLocks().emplace_back(folder, name.toStdString());
}

// Before this run's first temporary in `folder`: removes the leftovers of ended runs there and
// marks the folder as this run's. Call under the temporaries' lock.
void claimFolder(const QByteArray& folder) {
  if (claimedFolders().contains(viewOf(folder))) return;
  const int fd = folderDescriptor(folder);
  if (fd < 0) return;  // no temporary can be made there either, and that says why
  claimedFolders().insert(folder.toStdString());
  removeLeftovers(fd);
  holdLock(fd);
}

// Removes this run's locks, at the end of the program. Under the temporaries' lock.
void dropLocks() {
  for (const auto& [folder, name] : heldLocks()) ::unlinkat(folder, name.c_str(), 0);
  heldLocks().clear();
}

// A short name beside `path`, so that any name the file system allows can be written: the
// temporary never needs more bytes than the final name.
QByteArray temporaryBeside(const QByteArray& path) {
  static std::atomic<unsigned> counter{0};
  const QByteArray name = kPrefix + runName() + '-' + QByteArray::number(counter++, 36) + ".tmp";
  return path.contains('/') ? inFolder(folderOf(path), name) : name;
}

// Removes every temporary and lock of this run, for good: the lock is not given back, so no
// new temporary appears. `wait` false only tries the lock, for a fault that may have struck
// while it was held.
void removeEverything(bool wait) {
  if (wait)
    temporariesLock().lock();
  else if (!temporariesLock().try_lock())
    return;
  for (const auto& [name, folder] : temporaries()) ::unlinkat(folder, lastComponent(name), 0);
  for (const auto& [folder, name] : heldLocks()) ::unlinkat(folder, name.c_str(), 0);
}

// Ends the program by `number` as its default action would, so that the parent sees it.
[[noreturn]] void endBy(int number) {
  ::signal(number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(number);
  ::_exit(128 + number);  // a signal whose default is to go on: end as the shell would show it
}

// Faults land on the thread that caused them and cannot wait for the watcher.
void onFault(int number) {
  removeEverything(false);
  ::signal(number, SIG_DFL);
  ::raise(number);  // delivered when the handler returns, by the default action
}

}  // namespace

std::mutex& temporariesLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

// Gives the file open on `fd` (made with O_TMPFILE, no name yet) a temporary name beside
// `path`; returns the name, or empty with errno set.
QByteArray nameTemporary(int fd, const QByteArray& path) {
  const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd);
  std::lock_guard lock(temporariesLock());
  claimFolder(folderOf(path));
  const int folder = folderDescriptor(folderOf(path));
  if (folder < 0) return {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray name = temporaryBeside(path);
    // Listed before it exists: listing may run out of memory, and then no name is left behind.
    const std::string listed = name.toStdString();
    temporaries().emplace(listed, folder);
    if (::linkat(AT_FDCWD, procPath.constData(), folder, lastComponent(listed), AT_SYMLINK_FOLLOW) == 0)
      return name;
    const int linkError = errno;
    temporaries().erase(listed);
    errno = linkError;
    if (errno != EEXIST) return {};
  }
  return {};
}

// A new file for writing in the folder of `path`: nameless where the file system allows
// (nothing is left if the program is killed), else under a temporary name. The system gives
// it 0666 less the umask. Returns the descriptor (or -1 with errno set) and sets `named`.
int openTemporary(const QByteArray& path, QByteArray& named) {
  named.clear();
  {
    std::lock_guard lock(temporariesLock());
    claimFolder(folderOf(path));
  }
  const int folder = folderDescriptor(folderOf(path));
  if (folder < 0) return -1;
  // A nameless file gets its name through /proc; without /proc (a bare chroot) it could not.
  static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
  if (canName) {
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  }
  std::lock_guard lock(temporariesLock());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray name = temporaryBeside(path);
    const std::string listed = name.toStdString();
    temporaries().emplace(listed, folder);
    const int made = ::openat(folder, lastComponent(listed), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (made >= 0) {
      named = name;
      return made;
    }
    const int openError = errno;
    temporaries().erase(listed);
    errno = openError;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void removeTemporary(const QByteArray& name) {
  if (name.isEmpty()) return;
  std::lock_guard lock(temporariesLock());
  if (const auto listed = temporaries().find(viewOf(name)); listed != temporaries().end()) {
    ::unlinkat(listed->second, lastComponent(listed->first), 0);
    temporaries().erase(listed);
  }
}

// Renames a listed temporary over `path`; 0 or the system's error number.
int renameTemporary(const QByteArray& name, const QByteArray& path) {
  const auto listed = temporaries().find(viewOf(name));
  if (listed == temporaries().end()) return ENOENT;
  const int folder = folderDescriptor(folderOf(path));
  if (folder < 0) return errno;
  if (::renameat(listed->second, lastComponent(listed->first), folder, nameOf(path).constData()) != 0)
    return errno;
  temporaries().erase(listed);
  return 0;
}

void removeTemporariesOnSignals() {
  // Every signal whose default action ends the program, but for SIGXFSZ, which the program
  // ignores to see a full file as a failed write, and the faults below.
  sigset_t endings;
  sigemptyset(&endings);
  for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                           SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT})
    sigaddset(&endings, number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&endings, number);
  // Every thread started from here on inherits the mask, so only the watcher takes them.
  pthread_sigmask(SIG_BLOCK, &endings, nullptr);
  try {
    std::thread([endings] {
      int number = 0;
      while (sigwait(&endings, &number) != 0) {
      }
      removeEverything(true);
      endBy(number);
    }).detach();
  } catch (const std::system_error&) {
    // No watcher: the endings end the program as they would anyway.
    pthread_sigmask(SIG_UNBLOCK, &endings, nullptr);
  }
  struct sigaction fault {};
  fault.sa_handler = onFault;
  sigemptyset(&fault.sa_mask);
  for (const int number : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE})
    sigaction(number, &fault, nullptr);
  // This run's locks go at a normal end; its temporaries are gone by then.
  std::atexit([] {
    std::lock_guard lock(temporariesLock());
    dropLocks();
  });
}

}  // namespace velmirun::tool
