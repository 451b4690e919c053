/*
 * Formats a run-time error as its standard text and shows such text in a critical message box
 * titled with the application's name.
 */
#include "ui/error_report.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace velmirun {

QString runTimeErrorMessage(int number, const QString& description) {
  return QStringLiteral("Run-time error '%1':\n\n%2").arg(number).arg(description);
}

void showStandardErrorBox(QWidget* parent, const QString& message) {
  // QMessageBox::critical runs a modal box, so this returns only once the user has dismissed it.
  QMessageBox::critical(parent, QCoreApplication::applicationName(), message);
}

}  // namespace velmirun
