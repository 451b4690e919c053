#pragma once

// The printable handout: A4 landscape PDF, vector throughout. Page 1 names the parts of the
// train at rest and says why the duration stays constant; then the 54 frame pictures and
// each diagram, every one with a caption and the scale and speed it assumes.

#include <QIODevice>
#include <QString>

#include <functional>

#include "model/units.h"

namespace velmirun::tool {

// Page titles, in order, as the PDF shows them.
QStringList handoutPageTitles();

// Writes the PDF to `device`; `pageDone` (if given) is called after each page. Throws
// std::bad_alloc when memory runs out, with part of a document written.
bool writeHandout(QIODevice& device, QString& error,
                  const mechanism::PhysicalScale& scale = mechanism::defaultPhysicalScale(),
                  const std::function<void()>& pageDone = {});

}  // namespace velmirun::tool
