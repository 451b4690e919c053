#pragma once

// Paths of any length. The system takes a path of at most PATH_MAX bytes at once, so every
// path is reached through its folder: the folder is opened once (a stretch of its components
// at a time where it is longer than that), kept open for the rest of the run, and the file is
// named relative to it. A folder deeper than PATH_MAX is then as good as any other.

#include <QByteArray>

#include <sys/stat.h>
#include <sys/types.h>

namespace velmirun::tool {

// The folder part of `path`: "." for a bare name, "/" for a name right under the root.
QByteArray folderOf(const QByteArray& path);
// The name `path` gives inside folderOf(path); "." when it ends in a slash, so that the folder
// itself is meant.
QByteArray nameOf(const QByteArray& path);
// `name` inside `folder`.
QByteArray inFolder(const QByteArray& folder, const QByteArray& name);

// A descriptor (O_PATH) of the directory `folder`, opened the first time it is asked for and
// open from then on; -1 with errno set if it cannot be opened.
int folderDescriptor(const QByteArray& folder);

// The system's calls on `path`, made through its folder: the result and errno as theirs.
int statPath(const QByteArray& path, struct stat& info);   // follows symlinks
int lstatPath(const QByteArray& path, struct stat& info);  // does not
int accessPath(const QByteArray& path, int mode);
int openPath(const QByteArray& path, int flags, mode_t mode = 0);
// What the symlink `path` holds; empty with errno set if it holds nothing readable.
QByteArray readLinkPath(const QByteArray& path);

// Where the chain of symlinks that starts at `path` ends (at most 40 links): `path` itself
// when it is no symlink. A link's relative target counts from the link's own folder.
QByteArray followLinks(QByteArray path);

}  // namespace velmirun::tool
