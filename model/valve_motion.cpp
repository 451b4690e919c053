#include "model/valve_motion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "model/mechanism.h"

namespace velmirun::mechanism {

namespace {

constexpr double kScanStep = 0.25;         // degrees between looks for events
constexpr double kEventPrecision = 1e-11;  // degrees to which events are bisected
constexpr double kStep = 0.01;             // difference step in degrees

}  // namespace

ValveMotion::ValveMotion(double controlPieceAngle) : controlPieceAngle_(controlPieceAngle) {
  // One look every kScanStep round the turn: each pose gives the contact and the lift. The
  // looks fall on whole multiples of the step, so 360° is the last and wrapping leaves the
  // others as they are.
  const int looks = int(std::lround(360.0 / kScanStep));
  std::vector<double> lifts(size_t(looks), 0.0);
  const auto contactAt = [&](int look, double a) {
    const Pose pose = solvePose(a, controlPieceAngle_);
    if (look < looks) lifts[size_t(look)] = pose.screwDrop();
    return pose.rollerTravel == 0.0 ? 0 : 1;
  };

  // Events: where the contact changes, found by scanning and then bisecting.
  int state = contactAt(0, 0.0);
  int look = 1;
  for (double a = kScanStep; a <= 360.0 + 1e-9; a += kScanStep, ++look) {
    const int next = contactAt(look, a);
    if (next == state) continue;
    double before = a - kScanStep, after = a;
    while (after - before > kEventPrecision) {
      const double mid = 0.5 * (before + after);
      (contactState(mid) == state ? before : after) = mid;
    }
    events_.push_back(wrapDegrees(after));
    if (state == 0 && opens_ == 0.0) opens_ = wrapDegrees(after);
    if (next == 0) closes_ = wrapDegrees(after);
    state = next;
  }
  std::sort(events_.begin(), events_.end());

  // The peak: where the velocity changes sign, bisected from the highest look.
  int best = 0;
  for (int i = 1; i < looks; ++i)
    if (lifts[size_t(i)] > lifts[size_t(best)]) best = i;
  const double bestAngle = best * kScanStep;
  double rising = bestAngle - kScanStep, falling = bestAngle + kScanStep;
  while (falling - rising > kEventPrecision) {
    const double mid = 0.5 * (rising + falling);
    (velocity(mid) > 0.0 ? rising : falling) = mid;
  }
  peakAngle_ = wrapDegrees(0.5 * (rising + falling));
  peakLift_ = lift(peakAngle_);
}

int ValveMotion::contactState(double camAngle) const {
  return rollerAtRest(camAngle, controlPieceAngle_) ? 0 : 1;
}

double ValveMotion::lift(double camAngle) const {
  return solvePose(wrapDegrees(camAngle), controlPieceAngle_).screwDrop();
}

ValveMotion::Stencil ValveMotion::stencilAt(double a) const {
  // The smooth piece [from, to] that holds `a`; events wrap round the revolution.
  double from = events_.empty() ? a - 180.0 : events_.back() - 360.0;
  double to = events_.empty() ? a + 180.0 : events_.front();
  for (size_t i = 0; i < events_.size(); ++i) {
    if (events_[i] <= a) {
      from = events_[i];
      to = i + 1 < events_.size() ? events_[i + 1] : events_.front() + 360.0;
    }
  }
  const double h = std::min(kStep, (to - from) / 8.0);
  if (a - 2.0 * h >= from && a + 2.0 * h <= to) return {h, 0};
  return {h, a + 4.0 * h <= to ? 1 : -1};
}

namespace {

// First three derivatives from samples f(k) at k steps of h: central differences for side
// 0, second-order one-sided ones toward `side` otherwise. Works on numbers and points.
template <class Value, class Sample>
void differences(Sample f, double h, int side, Value& d1, Value& d2, Value* d3) {
  const Value f0 = f(0);
  if (side == 0) {
    const Value m1 = f(-1), p1 = f(1);
    d1 = (p1 - m1) / (2.0 * h);
    d2 = (p1 - 2.0 * f0 + m1) / (h * h);
    if (d3) *d3 = (f(2) - 2.0 * p1 + 2.0 * m1 - f(-2)) / (2.0 * h * h * h);
    return;
  }
  const int s = side;
  const Value f1 = f(s), f2 = f(2 * s), f3 = f(3 * s);
  d1 = s * (-3.0 * f0 + 4.0 * f1 - f2) / (2.0 * h);
  d2 = (2.0 * f0 - 5.0 * f1 + 4.0 * f2 - f3) / (h * h);
  if (d3) *d3 = s * (-5.0 * f0 + 18.0 * f1 - 24.0 * f2 + 14.0 * f3 - 3.0 * f(4 * s)) / (2.0 * h * h * h);
}

// The poses of a stencil about `a`, each solved when first read, once.
class StencilPoses {
public:
  StencilPoses(double a, double step, double controlPieceAngle)
      : a_(a), step_(step), controlPieceAngle_(controlPieceAngle) {}
  const Pose& operator()(int k) {
    std::optional<Pose>& solved = poses_[size_t(k + 4)];
    if (!solved) solved = solvePose(wrapDegrees(a_ + k * step_), controlPieceAngle_);
    return *solved;
  }

private:
  double a_, step_, controlPieceAngle_;
  std::array<std::optional<Pose>, 9> poses_;  // steps -4 .. 4
};

// The lift's and the bodies' rates from the stencil's poses; the lift, the roller and the
// rocker read from the same ones.
TrainMotion trainMotion(StencilPoses& pose, double step, int side) {
  TrainMotion motion;
  motion.pose = pose(0);
  motion.lift = motion.pose.screwDrop();
  differences([&](int k) { return pose(k).screwDrop(); }, step, side, motion.velocity, motion.acceleration,
              static_cast<double*>(nullptr));
  differences([&](int k) { return pose(k).roller; }, step, side, motion.rollerVelocity,
              motion.rollerAcceleration, static_cast<Point*>(nullptr));
  double swingBend = 0.0;
  differences([&](int k) { return pose(k).rockerAngle; }, step, side, motion.rockerSwingRate, swingBend,
              static_cast<double*>(nullptr));
  return motion;
}

// The lift and its first three derivatives from the stencil's poses.
MotionPoint liftPoint(StencilPoses& pose, double a, double step, int side) {
  MotionPoint point;
  point.camAngle = a;
  point.lift = pose(0).screwDrop();
  differences([&](int k) { return pose(k).screwDrop(); }, step, side, point.velocity, point.acceleration,
              &point.jerk);
  return point;
}

}  // namespace

MotionPoint ValveMotion::at(double camAngle) const {
  const double a = wrapDegrees(camAngle);
  const Stencil stencil = stencilAt(a);
  StencilPoses poses(a, stencil.step, controlPieceAngle_);
  return liftPoint(poses, a, stencil.step, stencil.side);
}

double ValveMotion::velocity(double camAngle) const {
  // As `at` takes it, without the poses only the higher differences need.
  const double a = wrapDegrees(camAngle);
  const Stencil stencil = stencilAt(a);
  const auto f = [&](int k) {
    return solvePose(wrapDegrees(a + k * stencil.step), controlPieceAngle_).screwDrop();
  };
  double rate = 0.0, bend = 0.0;
  differences(f, stencil.step, stencil.side, rate, bend, static_cast<double*>(nullptr));
  return rate;
}

TrainMotion ValveMotion::trainAt(double camAngle) const {
  const double a = wrapDegrees(camAngle);
  const Stencil stencil = stencilAt(a);
  StencilPoses poses(a, stencil.step, controlPieceAngle_);
  return trainMotion(poses, stencil.step, stencil.side);
}

MotionSample ValveMotion::sampleAt(double camAngle) const {
  const double a = wrapDegrees(camAngle);
  const Stencil stencil = stencilAt(a);
  StencilPoses poses(a, stencil.step, controlPieceAngle_);
  return {liftPoint(poses, a, stencil.step, stencil.side), trainMotion(poses, stencil.step, stencil.side)};
}

ValveMotion::Crossings ValveMotion::durationAbove(double liftPx) const {
  if (peakLift_ <= liftPx) return {peakAngle_, peakAngle_};
  // The lift rises monotonically from the opening to the peak and falls after it, so each
  // side holds one crossing: bisect on it.
  const auto cross = [&](double low, double high, bool rising) {
    for (int i = 0; i < 60; ++i) {
      const double mid = 0.5 * (low + high);
      ((lift(mid) > liftPx) == rising ? high : low) = mid;
    }
    return wrapDegrees(0.5 * (low + high));
  };
  double opening = opens_;
  double closing = closes_;
  if (opening > peakAngle_) opening -= 360.0;
  if (closing < peakAngle_) closing += 360.0;
  return {cross(opening, peakAngle_, true), cross(peakAngle_, closing, false)};
}

std::vector<MotionPoint> ValveMotion::sample(int perDegree) const {
  std::vector<MotionPoint> points;
  points.reserve(size_t(360 * perDegree));
  for (int i = 0; i < 360 * perDegree; ++i) points.push_back(at(double(i) / perDegree));
  return points;
}

}  // namespace velmirun::mechanism
