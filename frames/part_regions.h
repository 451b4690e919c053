#pragma once

// What each solid part covers in a picture, in logical pixels: for checking that parts
// meet without passing through each other, and for telling which pixels a part can change.

#include <QPainterPath>
#include <QString>

#include <vector>

#include "model/mechanism.h"

namespace velmirun {

// What one solid part covers in a picture, in logical pixels.
struct PartRegion {
  QString name;         // the part: "cam", "rocker" (lever, eye and roller), "screw",
                        // "roller" (the intermediate one), "control piece" or "spring"
  QPainterPath region;  // everything it covers
};

// The parts of the mechanism in `pose` in the order they are painted, back to front.
// The rocker's eye and roller go on after the screw; they never meet it.
std::vector<PartRegion> partRegions(const mechanism::Pose& pose);

// Everything the control piece covers at a control-piece angle, in logical pixels.
QPainterPath controlPieceSilhouette(double controlPieceAngle);

// Everything the cam can cover while it turns, in logical pixels.
QPainterPath camSweep();

}  // namespace velmirun
