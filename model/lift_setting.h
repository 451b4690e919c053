#pragma once

// A continuous lift setting between the player's three lift levels, and phase steps of any
// fineness: the poses the exporter draws beyond the player's pictures.

#include <vector>

#include "model/mechanism.h"
#include "model/valve_motion.h"

namespace velmirun::mechanism {

// The lift settings run from level 0 to level 2.
inline constexpr double kLowestLiftSetting = 0.0;
inline constexpr double kHighestLiftSetting = 2.0;

// The control piece's angle at a lift setting in [0, 2]: interpolated linearly between
// the angles of the neighbouring levels, and exactly a level's angle at 0, 1 and 2.
double controlPieceAngleForSetting(double setting);

// The cam angle of step `step` out of `steps` per revolution, starting from phase 0; with
// kPhaseSteps steps these are exactly the player's phase angles.
double camAngleForStep(int step, int steps);

// The pose at one of `steps` phase steps at a lift setting.
Pose poseForSetting(double setting, int step, int steps);

// The valve's motion at each lift setting, in their order, made side by side: the tables and
// the lesson's data take one set for all they read from the motions.
std::vector<ValveMotion> motionsForSettings(const std::vector<double>& settings);

}  // namespace velmirun::mechanism
