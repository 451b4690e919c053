/*
 * Maps a continuous lift setting to a control-piece angle by linear interpolation between level
 * angles, builds poses at any phase fineness, and solves one ValveMotion per setting concurrently
 * through sideBySide.
 */
#include "model/lift_setting.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "model/side_by_side.h"

namespace velmirun::mechanism {

double controlPieceAngleForSetting(double setting) {
  setting = std::clamp(setting, kLowestLiftSetting, kHighestLiftSetting);
  // Capping lower at 1 keeps lower + 1 a valid level: at setting 2, lower is 1 and fraction is 1,
  // which gives level 2's own angle.
  const int lower = std::min(int(std::floor(setting)), int(kHighestLiftSetting) - 1);
  const double fraction = setting - lower;
  // Whole settings give the level's own angle, so they draw the player's pictures.
  if (fraction == 0.0) return controlPieceAngleForLevel(lower);
  if (fraction == 1.0) return controlPieceAngleForLevel(lower + 1);
  const double from = controlPieceAngleForLevel(lower);
  return from + (controlPieceAngleForLevel(lower + 1) - from) * fraction;
}

double camAngleForStep(int step, int steps) { return kCamAngleAtPhaseZero + 360.0 * step / steps; }

Pose poseForSetting(double setting, int step, int steps) {
  Pose pose = solvePose(camAngleForStep(step, steps), controlPieceAngleForSetting(setting));
  // A whole setting is one of the player's levels, and draws its pictures.
  const double clamped = std::clamp(setting, kLowestLiftSetting, kHighestLiftSetting);
  if (clamped == std::floor(clamped)) pose.liftLevel = int(clamped);
  return pose;
}

std::vector<ValveMotion> motionsForSettings(const std::vector<double>& settings) {
  // Each index writes only its own optional slot, so the side-by-side tasks share no element; the
  // loop below then moves the motions out in settings order.
  std::vector<std::optional<ValveMotion>> made(settings.size());
  sideBySide(settings.size(), [&](size_t i) { made[i].emplace(controlPieceAngleForSetting(settings[i])); });
  std::vector<ValveMotion> motions;
  motions.reserve(made.size());
  for (std::optional<ValveMotion>& motion : made) motions.push_back(std::move(*motion));
  return motions;
}

}  // namespace velmirun::mechanism
