#pragma once

// The mechanism as shapes only, for vector devices (SVG, PDF) where copied bitmaps would
// not scale.

#include "model/mechanism.h"

class QPainter;

namespace velmirun {

// Paints the mechanism in `pose` like paintPose, every part drawn as shapes.
void paintPoseAsShapes(QPainter& painter, const mechanism::Pose& pose);

// Paints the control piece alone at any control-piece angle, over whatever is there.
void paintControlPiece(QPainter& painter, double controlPieceAngle);

}  // namespace velmirun
