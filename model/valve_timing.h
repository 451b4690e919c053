#pragma once

// What "constant duration" holds to and what it does not, in the model's own numbers: the
// valve leaves and meets its seat at the same cam angles at every lift setting, but the
// span it is open above a working lift shrinks with the lift, and the peak comes earlier.

#include <optional>

#include "model/units.h"
#include "model/valve_motion.h"

namespace velmirun::mechanism {

// Cam degrees from `from` round to `to`, in [0, 360).
double camSpanDegrees(double from, double to);

// The valve's timing at one lift setting, angles in cam degrees.
struct SettingTiming {
  double setting = 0.0;
  double opens = 0.0;   // leaves the seat
  double closes = 0.0;  // meets it again
  double seatDuration = 0.0;
  double peakAngle = 0.0;
  double peakLiftMm = 0.0;
  // Cam degrees the lift stays above kWorkingLiftMm and kNearSeatLiftMm; empty where the
  // lift never gets there.
  std::optional<double> aboveWorkingLift;
  std::optional<double> aboveNearSeat;
};

// The timing at a lift setting in [0, 2], the lifts in millimetres at `scale`.
SettingTiming settingTiming(double setting, const PhysicalScale& scale);
// The same from the motion already made for `setting`.
SettingTiming settingTiming(const ValveMotion& motion, double setting, const PhysicalScale& scale);

// The timing at the lowest and the highest lift setting, side by side.
struct TimingChange {
  SettingTiming lowest;
  SettingTiming highest;
  // How much earlier the peak comes at the highest setting than at the lowest, cam degrees.
  double peakEarlier() const;
};
TimingChange timingChange(const PhysicalScale& scale);

}  // namespace velmirun::mechanism
