#pragma once

#include <QString>

class QWidget;

namespace velmirun {

// Exit status of a program ended by a run-time error.
inline constexpr int kRunTimeErrorStatus = 1;

// The standard text of a run-time error, e.g. "Run-time error '9':\n\nSubscript out of range".
QString runTimeErrorMessage(int number, const QString& description);

// Shows `message` in the standard critical message box, titled with the application's
// name, and waits until the user dismisses it.
void showStandardErrorBox(QWidget* parent, const QString& message);

}  // namespace velmirun
