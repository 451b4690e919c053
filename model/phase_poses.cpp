#include "model/mechanism.h"

// The player's phases and lift levels as cam and control-piece angles, and the poses they give.

namespace velmirun::mechanism {

double camAngleForPhase(int phase) { return kCamAngleAtPhaseZero + kCamDegreesPerPhase * phase; }

double controlPieceAngleForLevel(int level) { return kControlPieceAngles[level]; }

Pose poseFor(int level, int phase) {
  Pose pose = solvePose(camAngleForPhase(phase), controlPieceAngleForLevel(level));
  pose.liftLevel = level;
  return pose;
}

Pose closedPose() {
  Pose pose;
  pose.camAngle = kCamAngleAtPhaseZero;
  pose.controlPieceAngle = controlPieceAngleForLevel(0);
  pose.guideDirection = pose.controlPieceAngle + kGuideDirectionFromControlPiece;
  pose.roller = kRollerRest;
  pose.rockerRollerAxle = rockerRollerAxleAtRest();
  pose.screwLowerEnd = kScrewLowerEndAtRest;
  pose.liftLevel = 0;
  return pose;
}

}  // namespace velmirun::mechanism
