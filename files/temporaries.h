#pragma once

// Temporary files of this run: made beside the file they will become, listed while they exist,
// and removed on any way out, a signal included.
//
// Temporaries are named .velmirun-RUN-N.tmp, RUN random per run; while a run lives it holds an
// flock on .velmirun-RUN.lock in each folder it writes into. Its first temporary in a folder
// removes the leftovers of runs there whose lock is free: runs that have ended.

#include <QByteArray>

#include <mutex>

namespace velmirun::tool {

// A new file for writing in the folder of `path`: nameless where the file system allows
// (nothing is left if the program is killed), else under a temporary name. The system gives
// it 0666 less the umask. Returns the descriptor (or -1 with errno set) and sets `named`
// (empty for a nameless file).
int openTemporary(const QByteArray& path, QByteArray& named);

// Gives the nameless file open on `fd` a temporary name beside `path`; returns the name, or
// empty with errno set.
QByteArray nameTemporary(int fd, const QByteArray& path);

// Removes a temporary this run made; an empty name does nothing.
void removeTemporary(const QByteArray& name);

// Held while temporaries are renamed into place, so that a signal waits until they are.
std::mutex& temporariesLock();

// Renames the temporary `name` over `path`; 0 or the system's error number. Under
// temporariesLock().
int renameTemporary(const QByteArray& name, const QByteArray& path);

// From now on every signal that ends the program by default (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGUSR1, SIGALRM, SIGXCPU, ... and faults) first removes every temporary file still there,
// then ends it by the same signal. The run's lock files go at its normal end. Call first in
// main(), before any thread starts.
void removeTemporariesOnSignals();

}  // namespace velmirun::tool
