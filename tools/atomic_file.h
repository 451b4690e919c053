#pragma once

// Writing an output file so that it is either complete or not there: the content goes to a
// temporary file in the same folder, which is renamed over the final name once written.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

namespace velmirun::tool {

// Writes the file at `path` (bytes as the system takes them) through `write`, which fills
// the device it is given and returns false with `error` set if it cannot. On failure the
// message names the file and the system's reason, and nothing is left behind.
bool writeAtomically(const QByteArray& path, const std::function<bool(QIODevice&, QString&)>& write,
                     QString& error);

// The same for content that is ready.
bool writeAtomically(const QByteArray& path, const QByteArray& content, QString& error);

// `name` inside the directory `dir`, both as the system takes them.
QByteArray pathIn(const QByteArray& dir, const QString& name);

}  // namespace velmirun::tool
