#pragma once

// The valve's motion against cam angle at one control-piece angle: lift, velocity,
// acceleration and jerk, computed from the model's exact geometry (Qt-free).
//
// The lift is smooth between a few events and only there: where the cam first touches and
// last leaves the roller (the roller rests clear of the base circle, so the valve is struck
// open and set down with a step in velocity, as with valve clearance), where the contact
// passes between a flank and the nose circle (a step in acceleration), and where the
// rollers meet or part. Derivatives are taken by finite differences of the solved poses on
// a step of 0.01° whose stencil never reaches across an event: central inside a piece,
// one-sided next to an event. The pose solver is exact to about 1e-13 px, so the noise is
// below 1e-8 px/°² in the acceleration and 1e-6 px/°³ in the jerk (measured: 5e-9 and 4e-7).
//
// Units: lift in picture pixels of screw drop; velocity px/°, acceleration px/°²,
// jerk px/°³, all per degree of cam angle.

#include <vector>

namespace velmirun::mechanism {

struct MotionPoint {
  double camAngle = 0.0;      // degrees, in [0, 360)
  double lift = 0.0;          // px
  double velocity = 0.0;      // px per degree
  double acceleration = 0.0;  // px per degree²
  double jerk = 0.0;          // px per degree³
};

class ValveMotion {
public:
  explicit ValveMotion(double controlPieceAngle);

  double controlPieceAngle() const { return controlPieceAngle_; }
  // Lift at any cam angle (taken modulo 360).
  double lift(double camAngle) const;
  // Lift and its derivatives at a cam angle; at an event, those of the piece after it.
  MotionPoint at(double camAngle) const;
  // `perDegree` points per degree over one revolution, from 0° on.
  std::vector<MotionPoint> sample(int perDegree) const;

  // Cam angles where the valve starts and stops moving, in [0, 360).
  double opens() const { return opens_; }
  double closes() const { return closes_; }
  // The largest lift and the cam angle it is reached at (where the velocity is zero).
  double peakLift() const { return peakLift_; }
  double peakAngle() const { return peakAngle_; }
  // Cam angles where the rising lift first exceeds `liftPx` and the falling lift drops back
  // to it, in [0, 360); both equal the peak angle when the lift never exceeds `liftPx`.
  struct Crossings {
    double opens = 0.0;
    double closes = 0.0;
  };
  Crossings durationAbove(double liftPx) const;
  // Every event in [0, 360), ascending; the lift is smooth between neighbours.
  const std::vector<double>& events() const { return events_; }

private:
  int contactState(double camAngle) const;

  double controlPieceAngle_;
  std::vector<double> events_;
  double opens_ = 0.0;
  double closes_ = 0.0;
  double peakLift_ = 0.0;
  double peakAngle_ = 0.0;
};

}  // namespace velmirun::mechanism
