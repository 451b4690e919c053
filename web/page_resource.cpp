/*
 * Reads the pages' files from the built-in Qt resources under :/velmirun/web/, and splices text
 * over a page's first marker; each throws std::runtime_error when it finds nothing.
 */
#include "web/page_resource.h"

#include <QFile>
#include <QString>

#include <stdexcept>
#include <string>

namespace velmirun {

QByteArray pageResource(const char* name) {
  QFile file(QString(":/velmirun/web/") + name);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("missing page resource ") + name);
  return file.readAll();
}

void fillMarker(QByteArray& page, const char* marker, const QByteArray& with) {
  // indexOf finds the earliest occurrence, so any later copy of the marker stays as it is.
  const qsizetype at = page.indexOf(marker);
  if (at < 0) throw std::runtime_error(std::string("a page lacks its marker ") + marker);
  page.replace(at, qsizetype(qstrlen(marker)), with);
}

}  // namespace velmirun
