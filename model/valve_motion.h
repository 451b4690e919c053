#pragma once

// The valve's motion against cam angle at one control-piece angle: lift, velocity,
// acceleration and jerk, computed from the model's exact geometry (Qt-free).
//
// The roller rests on the base circle, and the cam's motion law is smooth to the jerk, so
// lift, velocity, acceleration and jerk are each one continuous curve. The only events are
// opening and closing, where the law's fourth derivative starts and stops; derivatives are
// taken by finite differences of the solved poses on a step of 0.01° whose stencil never
// reaches across them: central inside, one-sided next to them. The pose solver is exact to
// about 1e-13 px, so the noise is below 1e-8 px/°² in the acceleration and 1e-6 px/°³ in
// the jerk.
//
// Units: lift in picture pixels of screw drop; velocity px/°, acceleration px/°²,
// jerk px/°³, all per degree of cam angle.

#include <vector>

#include "model/mechanism.h"

namespace velmirun::mechanism {

struct MotionPoint {
  double camAngle = 0.0;      // degrees, in [0, 360)
  double lift = 0.0;          // px
  double velocity = 0.0;      // px per degree
  double acceleration = 0.0;  // px per degree²
  double jerk = 0.0;          // px per degree³
};

// The moving bodies at one cam angle with their rates, per degree of cam angle and per
// degree², by the same differences as the lift's.
struct TrainMotion {
  Pose pose;
  double lift = 0.0;             // px
  double velocity = 0.0;         // px per degree
  double acceleration = 0.0;     // px per degree²
  Point rollerVelocity;          // of the intermediate roller's centre, px per degree
  Point rollerAcceleration;      // px per degree²
  double rockerSwingRate = 0.0;  // degrees of rocker swing per cam degree
};

// The motion at one cam angle from one stencil's poses, each solved once: the lift and its
// derivatives exactly as `at` gives them, the bodies' rates exactly as `trainAt` does.
struct MotionSample {
  MotionPoint point;
  TrainMotion train;  // its pose is the one at the angle itself
};

class ValveMotion {
public:
  explicit ValveMotion(double controlPieceAngle);

  double controlPieceAngle() const { return controlPieceAngle_; }
  // Lift at any cam angle (taken modulo 360).
  double lift(double camAngle) const;
  // Lift and its derivatives at a cam angle; at an event, those of the piece after it.
  MotionPoint at(double camAngle) const;
  // The lift's and the intermediate roller's rates at a cam angle, as `at` takes them.
  TrainMotion trainAt(double camAngle) const;
  // Both at once, for callers that read the lift's derivatives and the train's rates at the
  // same angle.
  MotionSample sampleAt(double camAngle) const;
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
  // Opening and closing in [0, 360), ascending; the stencils never reach across them.
  const std::vector<double>& events() const { return events_; }

private:
  // 0 while the roller rests on the base circle, 1 while the cam drives it.
  int contactState(double camAngle) const;
  // The velocity alone, exactly as `at` gives it.
  double velocity(double camAngle) const;
  // The difference step at `camAngle` and the side its stencil reaches to: 0 for central
  // differences, ±1 for one-sided ones next to an event.
  struct Stencil {
    double step = 0.0;
    int side = 0;
  };
  Stencil stencilAt(double camAngle) const;

  double controlPieceAngle_;
  std::vector<double> events_;
  double opens_ = 0.0;
  double closes_ = 0.0;
  double peakLift_ = 0.0;
  double peakAngle_ = 0.0;
};

}  // namespace velmirun::mechanism
