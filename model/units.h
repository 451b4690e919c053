#pragma once

// Physical units for the model's values, which are picture pixels and cam degrees: a scale
// in millimetres per picture pixel and an engine speed (the camshaft turns at half of it,
// as on a four-stroke engine).

namespace velmirun::mechanism {

struct PhysicalScale {
  double millimetresPerPixel = 0.0;  // length of one picture pixel on the real train
  double engineRpm = 3000.0;         // engine (crankshaft) speed

  double camshaftRpm() const;          // engineRpm / kCrankTurnsPerCamTurn
  double camDegreesPerSecond() const;  // camshaftRpm × 360 / 60

  // Conversions of the model's per-cam-degree values.
  double liftMm(double px) const;
  double liftPx(double mm) const;  // the other way round
  double velocityMmPerDegree(double pxPerDegree) const;
  double velocityMetresPerSecond(double pxPerDegree) const;
  double accelerationMmPerDegree2(double pxPerDegree2) const;
  double accelerationMetresPerSecond2(double pxPerDegree2) const;
  double jerkMmPerDegree3(double pxPerDegree3) const;
  double jerkMetresPerSecond3(double pxPerDegree3) const;
};

// The lifts a valve's duration is quoted above besides the seat: 1 mm, from which the valve
// passes a useful flow, and 0.1 mm, just off the seat.
inline constexpr double kWorkingLiftMm = 1.0;
inline constexpr double kNearSeatLiftMm = 0.1;

// The crankshaft turns twice per cam revolution, as on a four-stroke engine.
inline constexpr double kCrankTurnsPerCamTurn = 2.0;

// Crank degrees for cam degrees.
double crankDegrees(double camDegrees);

// The default scale puts the level-2 peak lift (45.83 px) at 9.99 mm; 3000 engine rpm.
inline constexpr double kDefaultMillimetresPerPixel = 0.218;
// The scales the exporter accepts: the largest lift from 4.6 mm, a small engine's valve,
// to 46 mm. Smaller, and the page's readouts (to 0.01 mm and 0.01 m/s) turn the curves into
// stairs; larger, and the accelerations at the highest speed outgrow the charts' labels.
inline constexpr double kSmallestMillimetresPerPixel = 0.1;
inline constexpr double kLargestMillimetresPerPixel = 1.0;
PhysicalScale defaultPhysicalScale();

}  // namespace velmirun::mechanism
