#include "model/valve_motion.h"

#include <algorithm>
#include <cmath>

#include "model/mechanism.h"

namespace velmirun::mechanism {

namespace {

constexpr double kScanStep = 0.25;         // degrees between looks for events
constexpr double kEventPrecision = 1e-11;  // degrees to which events are bisected
constexpr double kStep = 0.01;             // difference step in degrees

}  // namespace

int ValveMotion::contactState(double camAngle) const {
  const Pose pose = solvePose(camAngle, controlPieceAngle_);
  return pose.rollerTravel == 0.0 ? 0 : 1;
}

ValveMotion::ValveMotion(double controlPieceAngle) : controlPieceAngle_(controlPieceAngle) {
  // Events: where the contact changes, found by scanning and then bisecting.
  int state = contactState(0.0);
  for (double a = kScanStep; a <= 360.0 + 1e-9; a += kScanStep) {
    const int next = contactState(a);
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

  // The peak: where the velocity changes sign, bisected.
  double best = 0.0;
  for (double a = 0.0; a < 360.0; a += kScanStep)
    if (lift(a) > lift(best)) best = a;
  double rising = best - kScanStep, falling = best + kScanStep;
  while (falling - rising > kEventPrecision) {
    const double mid = 0.5 * (rising + falling);
    (at(mid).velocity > 0.0 ? rising : falling) = mid;
  }
  peakAngle_ = wrapDegrees(0.5 * (rising + falling));
  peakLift_ = lift(peakAngle_);
}

double ValveMotion::lift(double camAngle) const {
  return solvePose(wrapDegrees(camAngle), controlPieceAngle_).screwDrop();
}

MotionPoint ValveMotion::at(double camAngle) const {
  const double a = wrapDegrees(camAngle);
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
  const auto f = [&](int k) { return solvePose(wrapDegrees(a + k * h), controlPieceAngle_).screwDrop(); };

  MotionPoint point;
  point.camAngle = a;
  point.lift = f(0);
  if (a - 2.0 * h >= from && a + 2.0 * h <= to) {
    const double m2 = f(-2), m1 = f(-1), p1 = f(1), p2 = f(2);
    point.velocity = (p1 - m1) / (2.0 * h);
    point.acceleration = (p1 - 2.0 * point.lift + m1) / (h * h);
    point.jerk = (p2 - 2.0 * p1 + 2.0 * m1 - m2) / (2.0 * h * h * h);
    return point;
  }
  // Next to an event: second-order one-sided differences on the side of the piece.
  const int s = a + 4.0 * h <= to ? 1 : -1;
  const double f0 = point.lift, f1 = f(s), f2 = f(2 * s), f3 = f(3 * s), f4 = f(4 * s);
  point.velocity = s * (-3.0 * f0 + 4.0 * f1 - f2) / (2.0 * h);
  point.acceleration = (2.0 * f0 - 5.0 * f1 + 4.0 * f2 - f3) / (h * h);
  point.jerk = s * (-5.0 * f0 + 18.0 * f1 - 24.0 * f2 + 14.0 * f3 - 3.0 * f4) / (2.0 * h * h * h);
  return point;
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
