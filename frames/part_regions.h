#pragma once

// What each solid part covers in a picture, in logical pixels: for checking that parts
// meet without passing through each other, and for telling which pixels a part can change.

#include <QPainterPath>

#include <vector>

#include "frames/part_layers.h"
#include "model/mechanism.h"

namespace velmirun {

// What one solid part covers in a picture, in logical pixels.
struct PartRegion {
  const PartLayer* layer;  // the part's layer, which names it
  QPainterPath region;     // everything it covers
};

// The solid parts of the mechanism in `pose`, one for each layer that covers something, in
// painting order, back to front.
std::vector<PartRegion> partRegions(const mechanism::Pose& pose);

// Everything the control piece covers at a control-piece angle, in logical pixels.
QPainterPath controlPieceSilhouette(double controlPieceAngle);

// Everything the cam can cover while it turns, in logical pixels.
QPainterPath camSweep();

}  // namespace velmirun
