#pragma once

// The cam designer's diagrams of the valve's motion at the three lift levels: lift,
// velocity, acceleration and jerk against cam angle in real units, one panel each.

#include <QPainter>
#include <QSize>

#include "model/page_size.h"
#include "model/units.h"

namespace velmirun::tool {

// Size of the drawing in its own units (pixels of a PNG at scale 1).
inline constexpr QSize kMotionDiagramSize{kLandscapePageWidth, kLandscapePageHeight};

// The cam angles the motion charts show: the open span of the largest lift and some rest
// either side, in whole tens of degrees.
struct CamWindow {
  double from = 0.0;
  double to = 360.0;
};
CamWindow openCamWindow();

// Paints the diagram over a white kMotionDiagramSize area.
void paintMotionDiagram(QPainter& painter, const mechanism::PhysicalScale& scale);

}  // namespace velmirun::tool
