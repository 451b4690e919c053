#pragma once

#include <QByteArray>

namespace velmirun {

// The lesson page: one self-contained HTML file carrying `lessonJson` (the parts as shapes
// and the model's tables, as web/lesson_data writes them) and the script that draws the
// mechanism and its diagrams from it. Loads nothing from outside.
QByteArray lessonPage(const QByteArray& lessonJson);

}  // namespace velmirun
