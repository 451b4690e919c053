#pragma once

// The cam designer's diagrams of the valve's motion at the three lift levels: lift,
// velocity, acceleration and jerk against cam angle, one panel each, from the model.

#include <QPainter>
#include <QSize>

namespace velmirun::tool {

// Size of the drawing in its own units (pixels of a PNG at scale 1).
inline constexpr QSize kMotionDiagramSize{1188, 840};

// Paints the diagram over a white kMotionDiagramSize area.
void paintMotionDiagram(QPainter& painter);

}  // namespace velmirun::tool
