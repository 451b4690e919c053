#include "model/fixed_cam.h"

#include <cmath>

#include "model/valve_timing.h"

namespace velmirun::mechanism {

double FixedCam::lift(double camAngle) const {
  const double fromPeak = std::abs(signedDegrees(camAngle - peakAngle));
  if (fromPeak >= halfAngle) return 0.0;
  return peakLift * camLawRise(1.0 - fromPeak / halfAngle);
}

double FixedCam::opens() const { return wrapDegrees(peakAngle - halfAngle); }

double FixedCam::closes() const { return wrapDegrees(peakAngle + halfAngle); }

FixedCam fixedCamMatching(const ValveMotion& motion, double workingLiftPx) {
  // Where the law reaches the working lift's share of the peak: the law rises throughout,
  // so bisection finds the one crossing.
  const double share = workingLiftPx / motion.peakLift();
  double low = 0.0, high = 1.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (low + high);
    (camLawRise(mid) < share ? low : high) = mid;
  }
  const double crossing = 0.5 * (low + high);
  const ValveMotion::Crossings above = motion.durationAbove(workingLiftPx);
  const double span = camSpanDegrees(above.opens, above.closes);
  // Above the working lift for u in [crossing, 1] on each flank: 2 × half × (1 − crossing).
  return {motion.peakLift(), motion.peakAngle(), span / (2.0 * (1.0 - crossing))};
}

}  // namespace velmirun::mechanism
