#include "model/mechanism.h"

// The player's phases and lift levels as cam and control-piece angles.

namespace velmirun::mechanism {

double camAngleForPhase(int phase) { return kCamAngleAtPhaseZero + kCamDegreesPerPhase * phase; }

double controlPieceAngleForLevel(int level) { return kControlPieceAngles[level]; }

Pose poseFor(int level, int phase) {
  return solvePose(camAngleForPhase(phase), controlPieceAngleForLevel(level));
}

}  // namespace velmirun::mechanism
