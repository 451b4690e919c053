/*
 * Turns each placement into a PlacementRule, data saying whether a layer stays where it was
 * painted, turns about a fixed mechanism point by one of the pose's angles, or shifts to one of
 * the pose's points. placementRule picks the rule, poseAngle and posePoint read the value a rule
 * names out of a given pose, and the name functions give the keys under which those values are
 * carried.
 */
#include "frames/placement_rule.h"

namespace velmirun {

namespace mech = mechanism;

PlacementRule placementRule(Placement placement) {
  using Kind = PlacementRule::Kind;
  switch (placement) {
    case Placement::CamTurn:
      return {.kind = Kind::Turn, .pivot = mech::kCamAxis, .angle = PoseAngle::Cam};
    case Placement::RockerSwing:
      return {.kind = Kind::Turn, .pivot = mech::kRockerEye, .angle = PoseAngle::RockerSwing};
    // Because paintedAt is the level-0 angle, a pose at lift level 0 turns the piece by zero, so
    // it shows just as it was painted.
    case Placement::ControlPieceTurn:
      // The control piece is painted at level 0 and turns about the roller's rest centre.
      return {.kind = Kind::Turn,
              .pivot = mech::kRollerRest,
              .angle = PoseAngle::ControlPiece,
              .paintedAt = mech::controlPieceAngleForLevel(0)};
    // Shift rules leave pivot and angle unset; only point, where the anchor goes, is read.
    case Placement::RockerRollerAxle:
      return {.kind = Kind::Shift,
              .pivot = {},
              .angle = {},
              .paintedAt = 0.0,
              .point = PosePoint::RockerRollerAxle};
    case Placement::RollerCentre:
      return {.kind = Kind::Shift, .pivot = {}, .angle = {}, .paintedAt = 0.0, .point = PosePoint::Roller};
    // Both fall through to the default-built rule after the switch, whose kind is Stay.
    case Placement::Fixed:
    case Placement::Bent:
      break;
  }
  return {};
}

double poseAngle(const mech::Pose& pose, PoseAngle angle) {
  switch (angle) {
    case PoseAngle::Cam:
      return pose.camAngle;
    case PoseAngle::RockerSwing:
      return pose.rockerAngle;
    case PoseAngle::ControlPiece:
      return pose.controlPieceAngle;
  }
  return 0.0;
}

mech::Point posePoint(const mech::Pose& pose, PosePoint point) {
  return point == PosePoint::RockerRollerAxle ? pose.rockerRollerAxle : pose.roller;
}

const char* poseAngleName(PoseAngle angle) {
  switch (angle) {
    case PoseAngle::Cam:
      return "camAngle";
    case PoseAngle::RockerSwing:
      return "rockerAngle";
    case PoseAngle::ControlPiece:
      return "controlPieceAngle";
  }
  return "";
}

const char* posePointName(PosePoint point) {
  return point == PosePoint::RockerRollerAxle ? "axle" : "roller";
}

}  // namespace velmirun
