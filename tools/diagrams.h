#pragma once

// The diagrams velmirun-frames writes, each a named drawing of its own size.

#include <QSize>
#include <QString>

#include <vector>

#include "tools/drawing_output.h"

namespace velmirun::tool {

struct Diagram {
  QString name;   // file name without extension
  QString title;  // what it shows
  QSize size;     // in its own units
  Drawing paint;
};

// Lift curves, motion diagrams and the duration chart, computed from the model.
std::vector<Diagram> diagrams();

}  // namespace velmirun::tool
