#include "model/mechanism.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

// The cam's profile: its motion law, the pitch curve the law raises, and the outline and
// curvature that follow from it.

namespace velmirun::mechanism {

namespace {

// The motion law. Inside the event the pitch radius rises by kPitchRise × h(u), where
// u = 1 − |fromNose| / kCamEventHalfAngle runs from 0 where the event starts to 1 at the
// nose. The law is written as its acceleration h″(u), a polynomial in Bernstein form whose
// coefficients are kAccelerationShape; h′ and h follow by integrating it twice from zero, so
// they are polynomials too, and the pitch curve, the outline's normal and its curvature need
// no numerical differentiation.
// - h″ starts at zero with zero slope (the first two coefficients are zero), so lift,
//   velocity, acceleration and jerk are all continuous where the event leaves the base circle.
// - The last two coefficients, not written below, are equal, so h‴(1) = 0: the jerk is
//   continuous over the nose. Their value is what makes Σ h″ = 0, so h′(1) = 0: the velocity
//   is zero at the nose.
// - The whole is scaled so h(1) = 1: the nose reaches kCamNoseReach.
// The shape between was chosen, with the linkage solved at lift settings from 0 to 2, for
// the valve: its acceleration is a short positive pulse, one broad negative lobe that falls
// to a single deepest point and rises once (on its nearly flat floor at small settings it
// wavers by less than 0.1% of its depth), and a positive pulse again, at every setting, so
// the spring needed is as small as it can be; the positive peak is 2.3 times the negative
// one at level 2. Every part of every phase picture stays within 3 px of the cam the
// pictures were first drawn with, and the phases keep their described figures.
// It is evaluated in Bernstein form: a power form's large alternating coefficients would
// leave 1e-11 px of rounding noise in the lift, too much for the jerk's differences.
constexpr double kPitchRise = kCamNoseReach - kCamBaseRadius;  // px
constexpr double kAccelerationShape[] = {
    0.0, 0.0, 14.797281, 21.018497, 2.893616, -3.279373, -5.218673, 2.585237, 0.637083,
    -1.516974, -5.575596, -1.310936, -3.925069, -2.621652, -4.332680, -3.234212, -3.675137
};
constexpr int kShapeDegree = int(std::size(kAccelerationShape)) + 1;  // with the nose's pair
constexpr int kDegree = kShapeDegree + 2;                             // of h

struct MotionLaw {
  double bernstein[kDegree + 1] = {};
  MotionLaw() {
    double shape[kShapeDegree + 1] = {};
    std::copy(std::begin(kAccelerationShape), std::end(kAccelerationShape), shape);
    double rest = 0.0;
    for (const double c : kAccelerationShape) rest += c;
    shape[kShapeDegree - 1] = shape[kShapeDegree] = -0.5 * rest;
    // Integrating a Bernstein polynomial of degree n from 0 gives one of degree n + 1 whose
    // coefficients are the running sums of the old ones over n + 1.
    double velocity[kShapeDegree + 2] = {};
    for (int j = 1; j <= kShapeDegree + 1; ++j) velocity[j] = velocity[j - 1] + shape[j - 1] / (kShapeDegree + 1);
    for (int j = 1; j <= kDegree; ++j) bernstein[j] = bernstein[j - 1] + velocity[j - 1] / kDegree;
    const double rise = bernstein[kDegree];
    for (double& b : bernstein) b /= rise;
    for (int i = 0; i < kDegree; ++i) first[i] = kDegree * (bernstein[i + 1] - bernstein[i]);
    for (int i = 0; i + 1 < kDegree; ++i) second[i] = (kDegree - 1) * (first[i + 1] - first[i]);
  }
  // de Casteljau's evaluation of a Bernstein polynomial of degree `n` at u.
  static double casteljau(const double* b, int n, double u) {
    double work[kDegree + 1];
    std::copy(b, b + n + 1, work);
    for (int r = 1; r <= n; ++r)
      for (int i = 0; i <= n - r; ++i) work[i] = work[i] * (1.0 - u) + work[i + 1] * u;
    return work[0];
  }
  // h and its first two derivatives with respect to u.
  void evaluate(double u, double& h, double& dh, double& ddh) const {
    h = rise(u);
    dh = casteljau(first, kDegree - 1, u);
    ddh = casteljau(second, kDegree - 2, u);
  }
  double rise(double u) const { return casteljau(bernstein, kDegree, u); }

  // The derivatives' coefficients, the differences of the ones before.
  double first[kDegree] = {}, second[kDegree - 1] = {};
};

const MotionLaw& motionLaw() {
  static const MotionLaw law;
  return law;
}

// The roller at rest lies on the base circle's pitch circle exactly.
double basePitchRadius() { return length(kRollerRest - kCamAxis); }

// A point of the pitch curve and its first two derivatives with respect to the angle from
// the nose (radians), in the cam's own frame (x along the nose).
struct PitchCurvePoint {
  Point at, d1, d2;
};

PitchCurvePoint pitchCurvePoint(double fromNoseRadians) {
  const PitchRadius r = camPitchRadius(fromNoseRadians / kRadiansPerDegree);
  const Point radial{std::cos(fromNoseRadians), std::sin(fromNoseRadians)};
  const Point across{-radial.y, radial.x};
  return {radial * r.radius, radial * r.slope + across * r.radius,
          radial * (r.bend - r.radius) + across * (2.0 * r.slope)};
}

// Outward unit normal of the pitch curve.
Point outwardNormal(const PitchCurvePoint& c) { return Point{c.d1.y, -c.d1.x} * (1.0 / length(c.d1)); }

}  // namespace

Point inCamFrame(Point p, double camAngle) { return rotateAbout(p, kCamAxis, -camAngle) - kCamAxis; }

double camLawRise(double u) { return motionLaw().rise(std::clamp(u, 0.0, 1.0)); }

double camPitchRadiusOnly(double fromNose) {
  const double offset = std::abs(signedDegrees(fromNose));
  if (offset >= kCamEventHalfAngle) return basePitchRadius();
  return basePitchRadius() + kPitchRise * motionLaw().rise(1.0 - offset / kCamEventHalfAngle);
}

PitchRadius camPitchRadius(double fromNose) {
  const double offset = std::abs(signedDegrees(fromNose));
  if (offset >= kCamEventHalfAngle) return {basePitchRadius(), 0.0, 0.0};
  double h = 0.0, dh = 0.0, ddh = 0.0;
  motionLaw().evaluate(1.0 - offset / kCamEventHalfAngle, h, dh, ddh);
  const double perRadian = 1.0 / (kCamEventHalfAngle * kRadiansPerDegree);  // |du/dφ|
  const double side = signedDegrees(fromNose) < 0.0 ? 1.0 : -1.0;           // sign of du/dφ
  return {basePitchRadius() + kPitchRise * h, kPitchRise * dh * perRadian * side,
          kPitchRise * ddh * perRadian * perRadian};
}

namespace {

double distanceToPitchCurve(Point q, double start) {
  double phi = start;
  for (int i = 0; i < 40; ++i) {
    const PitchCurvePoint c = pitchCurvePoint(phi);
    const Point gap = q - c.at;
    const double slope = -dot(gap, c.d1);
    const double bend = dot(c.d1, c.d1) - dot(gap, c.d2);
    const double step = std::clamp(bend > 0.0 ? slope / bend : slope / dot(c.d1, c.d1), -0.2, 0.2);
    phi -= step;
    if (std::abs(step) < 1e-14) break;
  }
  return length(q - pitchCurvePoint(phi).at);
}

}  // namespace

double camSignedDistance(Point p, double camAngle) {
  const Point q = inCamFrame(p, camAngle);
  // The nearest point of the pitch curve, by Newton's method on the angle from the nose,
  // starting from the point's own direction; from deep inside, the far side may be nearer.
  const double own = std::atan2(q.y, q.x);
  const bool inside = length(q) < camPitchRadiusOnly(own / kRadiansPerDegree);
  double toPitch = distanceToPitchCurve(q, own);
  if (inside) toPitch = std::min(toPitch, distanceToPitchCurve(q, own + std::numbers::pi));
  return (inside ? -toPitch : toPitch) + kRollerRadius;
}

Point camContactNormal(Point rollerCentre, double camAngle) {
  const Point q = inCamFrame(rollerCentre, camAngle);
  const Point outward = outwardNormal(pitchCurvePoint(std::atan2(q.y, q.x)));
  return rotateAbout(kCamAxis + outward, kCamAxis, camAngle) - kCamAxis;
}

double camOutlineRadiusOfCurvature(double fromNose) {
  const PitchRadius r = camPitchRadius(fromNose);
  const double s = r.radius * r.radius + r.slope * r.slope;
  const double pitch = std::pow(s, 1.5) / (s + r.slope * r.slope - r.radius * r.bend);
  return pitch - kRollerRadius;
}

std::vector<Point> camOutline(double camAngle, int points) {
  std::vector<Point> outline;
  outline.reserve(size_t(points));
  for (int i = 0; i < points; ++i) {
    const PitchCurvePoint c = pitchCurvePoint(2.0 * std::numbers::pi * i / points);
    const Point onOutline = kCamAxis + c.at - outwardNormal(c) * kRollerRadius;
    outline.push_back(rotateAbout(onOutline, kCamAxis, camAngle));
  }
  return outline;
}

}  // namespace velmirun::mechanism
