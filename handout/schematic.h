#pragma once

// The valve train at rest with every part named on a leader line, by the part layers' labels, and the
// principle in a few plain sentences: the first page of the handout.

#include <QPainter>
#include <QSize>
#include <QStringList>

#include "model/page_size.h"
#include "model/units.h"

namespace velmirun::tool {

inline constexpr QSize kSchematicPageSize{kLandscapePageWidth, kLandscapePageHeight};

// The names the schematic letters, in the parts' painting order: each labelled layer's label,
// in lower case, followed by the features of its part (base circle, nose, guide face...).
QStringList schematicPartNames();

// The sentences that say why the timing at the seat stays constant while the lift varies, and
// what shrinks with the lift, in numbers at `scale`.
QStringList principleSentences(const mechanism::PhysicalScale& scale);

void paintSchematicPage(QPainter& painter, const mechanism::PhysicalScale& scale);

}  // namespace velmirun::tool
