#include "web/lesson_page.h"

#include <QFile>
#include <QString>

#include <stdexcept>

namespace velmirun {

namespace {

QByteArray resource(const char* name) {
  QFile file(QString(":/velmirun/web/") + name);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("missing page resource ") + name);
  return file.readAll();
}

void replaceOnce(QByteArray& page, const char* marker, const QByteArray& with) {
  const qsizetype at = page.indexOf(marker);
  if (at < 0) throw std::runtime_error(std::string("the lesson page lacks ") + marker);
  page.replace(at, qsizetype(qstrlen(marker)), with);
}

}  // namespace

QByteArray lessonPage(const QByteArray& lessonJson) {
  // Inside a script element nothing may read as a closing tag.
  QByteArray data = lessonJson;
  data.replace("<", "\\u003c");
  QByteArray page = resource("lesson.html");
  replaceOnce(page, "@VERSION@", VELMIRUN_VERSION_TEXT);
  // One scope for the page's scripts, in the order each uses the ones before it.
  QByteArray scripts;
  for (const char* name : {"lesson_tables.js", "lesson_picture.js", "lesson_charts.js", "lesson.js"})
    scripts += resource(name) + "\n";
  replaceOnce(page, "@SCRIPTS@", scripts);
  replaceOnce(page, "@DATA@", data);
  return page;
}

}  // namespace velmirun
