#include "model/mechanism.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

// The cam's profile: its motion law, the pitch curve the law raises, and the outline and
// curvature that follow from it.

namespace velmirun::mechanism {

namespace {

// The motion law. Inside the event the pitch radius rises by kPitchRise × h(u), where
// u = 1 − |fromNose| / kCamEventHalfAngle runs from 0 where the event starts to 1 at the
// nose, and h(u) = Σ a_k u^k for k = 4..8. The lowest power 4 joins the base circle with
// lift, velocity, acceleration and jerk all zero, so the jerk too is continuous there;
// h(1) = 1, h′(1) = h‴(1) = 0 make the nose symmetric and smooth to the jerk. The last two
// conditions shape the acceleration as valve cams have it: h″(kAccelerationCrossing) = 0
// ends a short positive pulse at 0.42 of each flank, leaving 0.58 for the longer negative
// region, and h″(1) = kNoseBend sets how full the nose is; both were chosen with the event's
// half angle so every phase picture stays within 1.8 px of the circular-arc cam the
// pictures were first drawn from. A polynomial has every derivative in closed form, so the
// pitch curve, the outline's normal and its curvature need no numerical differentiation.
// It is evaluated in Bernstein form: the power form's large alternating coefficients would
// leave 1e-11 px of rounding noise in the lift, too much for the jerk's differences.
constexpr double kPitchRise = kCamNoseReach - kCamBaseRadius;  // px
constexpr double kAccelerationCrossing = 0.42;
constexpr double kNoseBend = -4.0;
constexpr int kLowestPower = 4;
constexpr int kTerms = 5;

constexpr int kDegree = kLowestPower + kTerms - 1;

struct MotionLaw {
  double bernstein[kDegree + 1] = {};
  MotionLaw() {
    // Rows: h(1) = 1, h′(1) = 0, h‴(1) = 0, h″(c) = 0, h″(1) = kNoseBend.
    double m[kTerms][kTerms + 1] = {};
    for (int j = 0; j < kTerms; ++j) {
      const double k = kLowestPower + j;
      m[0][j] = 1.0;
      m[1][j] = k;
      m[2][j] = k * (k - 1) * (k - 2);
      m[3][j] = k * (k - 1) * std::pow(kAccelerationCrossing, k - 2);
      m[4][j] = k * (k - 1);
    }
    m[0][kTerms] = 1.0;
    m[4][kTerms] = kNoseBend;
    for (int col = 0; col < kTerms; ++col) {  // Gauss–Jordan with partial pivoting
      int pivot = col;
      for (int r = col + 1; r < kTerms; ++r)
        if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
      std::swap(m[col], m[pivot]);
      for (int r = 0; r < kTerms; ++r) {
        if (r == col) continue;
        const double f = m[r][col] / m[col][col];
        for (int c = col; c <= kTerms; ++c) m[r][c] -= f * m[col][c];
      }
    }
    double power[kDegree + 1] = {};
    for (int j = 0; j < kTerms; ++j) power[kLowestPower + j] = m[j][kTerms] / m[j][j];
    // Bernstein coefficients: b_i = Σ_{k≤i} C(i,k) / C(n,k) a_k.
    for (int i = 0; i <= kDegree; ++i)
      for (int k = 0; k <= i; ++k) bernstein[i] += binomial(i, k) / binomial(kDegree, k) * power[k];
  }
  static double binomial(int n, int k) {
    double c = 1.0;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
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
    double first[kDegree], second[kDegree - 1];
    for (int i = 0; i < kDegree; ++i) first[i] = kDegree * (bernstein[i + 1] - bernstein[i]);
    for (int i = 0; i + 1 < kDegree; ++i) second[i] = (kDegree - 1) * (first[i + 1] - first[i]);
    h = casteljau(bernstein, kDegree, u);
    dh = casteljau(first, kDegree - 1, u);
    ddh = casteljau(second, kDegree - 2, u);
  }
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

double camLawRise(double u) {
  double h = 0.0, dh = 0.0, ddh = 0.0;
  motionLaw().evaluate(std::clamp(u, 0.0, 1.0), h, dh, ddh);
  return h;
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
  const bool inside = length(q) < camPitchRadius(own / kRadiansPerDegree).radius;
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
