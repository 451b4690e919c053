#include "web/lesson_page.h"

#include "model/version.h"
#include "web/page_resource.h"

namespace velmirun {

QByteArray lessonPage(const QByteArray& lessonJson) {
  // Inside a script element nothing may read as a closing tag.
  QByteArray data = lessonJson;
  data.replace("<", "\\u003c");
  QByteArray page = pageResource("lesson.html");
  fillMarker(page, "@VERSION@", kVersionText);
  // One scope for the page's scripts, in the order each uses the ones before it.
  QByteArray scripts;
  for (const char* name : {"lesson_tables.js", "lesson_picture.js", "lesson_charts.js", "lesson_address.js",
                           "lesson.js"})
    scripts += pageResource(name) + "\n";
  fillMarker(page, "@SCRIPTS@", scripts);
  fillMarker(page, "@DATA@", data);
  return page;
}

}  // namespace velmirun
