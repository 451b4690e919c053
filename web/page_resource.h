#pragma once

// The pages' files built into the program, and filling their markers.

#include <QByteArray>

namespace velmirun {

// A page file built in under web/ (HTML, scripts); throws std::runtime_error if missing.
QByteArray pageResource(const char* name);

// Replaces the first `marker` in `page` with `with`, and nothing after it: the inserted
// text (scripts, pictures, tables) is never searched. Throws std::runtime_error if the
// marker is missing.
void fillMarker(QByteArray& page, const char* marker, const QByteArray& with);

}  // namespace velmirun
