#pragma once

// File names as the system has them, any bytes, carried in QStrings.

#include <QByteArray>
#include <QString>

namespace velmirun::tool {

// A command-line argument as text. Bytes that are not UTF-8 are kept as lone surrogates
// U+DC80..U+DCFF, so a file name of any bytes comes back unchanged from nativeBytes().
QString argumentFromBytes(const QByteArray& bytes);
// The bytes an argument came from; for file names handed to the system.
QByteArray nativeBytes(const QString& argument);

// An argument or a path as a message prints it: as it is when every character shows as
// itself, else in the shell's $'...' form, so that control characters, line breaks and bytes
// that are not UTF-8 reach the terminal as visible escapes (\n, \E, \xff) and the name can
// be pasted back into a shell.
QString shownName(const QString& text);
QString shownName(const QByteArray& bytes);
// The same inside single quotes: 'text', or $'...' when it needs escapes.
QString quotedName(const QString& text);

// A whole message line with any character that would act on the terminal escaped, for text
// that comes from elsewhere (Qt's own messages).
QString printableLine(const QString& text);

}  // namespace velmirun::tool
