#pragma once

#include <QString>

namespace velmirun {

// Exit status of a program ended by a run-time error.
inline constexpr int kRunTimeErrorStatus = 1;

// The standard text of a run-time error, e.g. "Run-time error '9':\n\nSubscript out of range".
QString runTimeErrorMessage(int number, const QString& description);

}  // namespace velmirun
