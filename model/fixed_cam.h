#pragma once

// A conventional fixed cam to set beside the variable train: it lifts the valve directly by
// the model's own motion law (camLawRise), scaled in angle so that it has the same peak lift
// as one setting of the variable train and stays above a working lift for the same span,
// centred on the same peak angle. Its lift cannot change; its seat timing is what the
// comparison shows.
//
// Units: lift in picture pixels of valve travel, angles in cam degrees.

#include "model/valve_motion.h"

namespace velmirun::mechanism {

struct FixedCam {
  double peakLift = 0.0;   // px
  double peakAngle = 0.0;  // degrees
  double halfAngle = 0.0;  // the event lasts this many degrees either side of the peak

  double lift(double camAngle) const;  // px; any angle, taken modulo 360
  double opens() const;                // in [0, 360)
  double closes() const;
  double seatDuration() const { return 2.0 * halfAngle; }
};

// The fixed cam matching `motion`'s peak and its span above `workingLiftPx`, which must lie
// below the peak.
FixedCam fixedCamMatching(const ValveMotion& motion, double workingLiftPx);

}  // namespace velmirun::mechanism
