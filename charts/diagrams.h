#pragma once

// The diagrams velmirun-frames writes, each a named drawing of its own size.

#include <QSize>
#include <QString>

#include <vector>

#include "charts/dynamics_chart.h"
#include "model/units.h"
#include "pictures/drawing_output.h"

namespace velmirun::tool {

struct Diagram {
  QString name;   // file name without extension
  QString title;  // what it shows
  QSize size;     // in its own units
  Drawing paint;
  QString caption;  // what to read in it, a sentence or two for the handout
};

// Lift curves, motion diagrams, the lift family, the duration chart, the forces and the train
// in motion (made of `dynamics`), computed from the model, in real units at `scale`.
std::vector<Diagram> diagrams(const mechanism::PhysicalScale& scale = mechanism::defaultPhysicalScale(),
                              const DynamicsInputs& dynamics = {});

}  // namespace velmirun::tool
