#pragma once

// The room left on the file system that holds a folder.

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace velmirun::tool {

// The bytes an unprivileged writer can still put into the directory `dir` (as the system
// takes it); nothing when the system cannot say.
std::optional<std::uint64_t> freeBytesIn(const QByteArray& dir);

}  // namespace velmirun::tool
