/*
 * Formats an error's number and description as the standard run-time message.
 */
#include "host/error_report.h"

namespace velmirun {

QString runTimeErrorMessage(int number, const QString& description) {
  return QStringLiteral("Run-time error '%1':\n\n%2").arg(number).arg(description);
}

}  // namespace velmirun
