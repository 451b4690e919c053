/*
 * Summarises one lift setting's valve timing from a ValveMotion: the seat events, the seat
 * duration, the peak, and the spans above two fixed lifts. Those lifts are given in millimetres
 * and turned into model pixels through the scale. timingChange builds the summary at the lowest
 * and highest settings for comparison.
 */
#include "model/valve_timing.h"

#include <cmath>

#include "model/geometry.h"
#include "model/lift_setting.h"
#include "model/valve_motion.h"

namespace velmirun::mechanism {

// Wraps so a span across 0° stays positive: from 350 to 10 gives 20.
double camSpanDegrees(double from, double to) { return wrapDegrees(to - from); }

namespace {
std::optional<double> openAbove(const ValveMotion& motion, double liftPx) {
  // durationAbove returns equal angles when the lift never exceeds the threshold, which would read
  // as a span of 0; an empty result marks that case instead.
  if (motion.peakLift() <= liftPx) return std::nullopt;
  const ValveMotion::Crossings crossings = motion.durationAbove(liftPx);
  return camSpanDegrees(crossings.opens, crossings.closes);
}
}  // namespace

SettingTiming settingTiming(double setting, const PhysicalScale& scale) {
  // Solves a new ValveMotion, with its full scan.
  return settingTiming(ValveMotion(controlPieceAngleForSetting(setting)), setting, scale);
}

SettingTiming settingTiming(const ValveMotion& motion, double setting, const PhysicalScale& scale) {
  SettingTiming timing;
  timing.setting = setting;
  timing.opens = motion.opens();
  timing.closes = motion.closes();
  timing.seatDuration = camSpanDegrees(motion.opens(), motion.closes());
  timing.peakAngle = motion.peakAngle();
  timing.peakLiftMm = scale.liftMm(motion.peakLift());
  timing.aboveWorkingLift = openAbove(motion, scale.liftPx(kWorkingLiftMm));
  timing.aboveNearSeat = openAbove(motion, scale.liftPx(kNearSeatLiftMm));
  return timing;
}

// Example: lowest peak 2°, highest 358°; remainder(−356, 360) = 4, so the peak comes 4° earlier.
double TimingChange::peakEarlier() const {
  // Signed the short way round, so a peak either side of 0° still compares.
  return std::remainder(lowest.peakAngle - highest.peakAngle, 360.0);
}

TimingChange timingChange(const PhysicalScale& scale) {
  return {settingTiming(kLowestLiftSetting, scale), settingTiming(kHighestLiftSetting, scale)};
}

}  // namespace velmirun::mechanism
