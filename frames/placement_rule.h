#pragma once

// How a placement moves a layer, as data: a turn about a fixed point by one of the pose's
// angles, or a shift to one of the pose's points. The painters' transforms are made from these
// rules, and the lesson page is handed the same rules to replay, so neither restates the other.

#include "frames/part_layers.h"
#include "model/mechanism.h"

namespace velmirun {

// The pose's angles and points a placement follows.
enum class PoseAngle { Cam, RockerSwing, ControlPiece };
enum class PosePoint { RockerRollerAxle, Roller };

struct PlacementRule {
  enum class Kind { Stay, Turn, Shift };
  Kind kind = Kind::Stay;
  mechanism::Point pivot;               // Turn: the fixed point turned about
  PoseAngle angle = PoseAngle::Cam;     // Turn: the pose's angle, less...
  double paintedAt = 0.0;               // ...the angle at which the part was painted
  PosePoint point = PosePoint::Roller;  // Shift: where the part's anchor (the origin) goes
};

// The rule of a placement; Fixed and Bent stay where they are painted.
PlacementRule placementRule(Placement placement);

double poseAngle(const mechanism::Pose& pose, PoseAngle angle);
mechanism::Point posePoint(const mechanism::Pose& pose, PosePoint point);

// The names under which the lesson page's pose carries these values.
const char* poseAngleName(PoseAngle angle);
const char* posePointName(PosePoint point);

}  // namespace velmirun
