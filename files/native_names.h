#pragma once

// File names as the system has them, any bytes, carried in QStrings.

#include <QByteArray>
#include <QString>

namespace velmirun::tool {

// A command-line argument as text. Bytes that are not UTF-8 are kept as lone surrogates
// U+DC80..U+DCFF, so a file name of any bytes comes back unchanged from nativeBytes().
QString argumentFromBytes(const QByteArray& bytes);
// The bytes an argument came from; for file names handed to the system and for messages.
QByteArray nativeBytes(const QString& argument);

}  // namespace velmirun::tool
