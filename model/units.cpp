/*
 * Converts the model's pixel lengths and per-cam-degree rates into millimetres and seconds through
 * one PhysicalScale. Each per-second rate is the per-degree one in millimetres times the cam's
 * degrees per second, raised to the power of the degree count. For example, 3000 engine rpm gives
 * 1500 camshaft rpm and 9000 cam degrees a second.
 */
#include "model/units.h"

namespace velmirun::mechanism {

double PhysicalScale::camshaftRpm() const { return engineRpm / kCrankTurnsPerCamTurn; }

double PhysicalScale::camDegreesPerSecond() const { return camshaftRpm() * 360.0 / 60.0; }

double PhysicalScale::liftMm(double px) const { return px * millimetresPerPixel; }

// The inverse of liftMm, for turning millimetre thresholds into model pixels.
double PhysicalScale::liftPx(double mm) const { return mm / millimetresPerPixel; }

double PhysicalScale::velocityMmPerDegree(double pxPerDegree) const {
  return pxPerDegree * millimetresPerPixel;
}

// mm/° × °/s = mm/s; / 1000 for m/s. Each further per-degree multiplies by °/s again.
double PhysicalScale::velocityMetresPerSecond(double pxPerDegree) const {
  return velocityMmPerDegree(pxPerDegree) * camDegreesPerSecond() / 1000.0;
}

double PhysicalScale::accelerationMmPerDegree2(double pxPerDegree2) const {
  return pxPerDegree2 * millimetresPerPixel;
}

// Two per-degree factors, so w enters squared: 1 px/°² at 0.218 mm/px and 9000 °/s gives 0.218 ×
// 81,000,000 / 1000 = 17,658 m/s².
double PhysicalScale::accelerationMetresPerSecond2(double pxPerDegree2) const {
  const double w = camDegreesPerSecond();
  return accelerationMmPerDegree2(pxPerDegree2) * w * w / 1000.0;
}

double PhysicalScale::jerkMmPerDegree3(double pxPerDegree3) const {
  return pxPerDegree3 * millimetresPerPixel;
}

double PhysicalScale::jerkMetresPerSecond3(double pxPerDegree3) const {
  const double w = camDegreesPerSecond();
  return jerkMmPerDegree3(pxPerDegree3) * w * w * w / 1000.0;
}

double crankDegrees(double camDegrees) { return kCrankTurnsPerCamTurn * camDegrees; }

PhysicalScale defaultPhysicalScale() { return {kDefaultMillimetresPerPixel, 3000.0}; }

}  // namespace velmirun::mechanism
