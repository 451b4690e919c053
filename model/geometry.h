#pragma once

// Plane geometry in picture pixels and degrees (x right, y down, a growing angle turning
// clockwise on the screen), for the model and every room that draws it.

#include <numbers>

namespace velmirun::mechanism {

inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// A point or vector in picture pixels.
struct Point {
  double x = 0.0;
  double y = 0.0;
};

inline constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline constexpr Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
inline constexpr Point operator*(double s, Point a) { return a * s; }
inline constexpr Point operator/(Point a, double d) { return {a.x / d, a.y / d}; }

// Dot product of two vectors.
inline constexpr double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
// The z part of the cross product: positive when `b` lies clockwise of `a` on the screen.
inline constexpr double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
// Length of a vector.
double length(Point v);
namespace detail {
// a · b as the rounded product and its exact error (Dekker), for the constant root below.
struct ExactProduct {
  double product, error;
};
constexpr ExactProduct exactProduct(double a, double b) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ca = kSplit * a, cb = kSplit * b;
  const double aHigh = ca - (ca - a), aLow = a - aHigh;
  const double bHigh = cb - (cb - b), bLow = b - bHigh;
  const double product = a * b;
  return {product, ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
}
// Whether √square lies above root + half (half: half a unit in root's last place).
constexpr bool rootAbove(double square, double root, double half) {
  const ExactProduct r2 = exactProduct(root, root);
  return ((square - r2.product) - r2.error) - 2.0 * root * half - half * half > 0.0;
}
}  // namespace detail

// The same length where it must be a constant: Newton's method on the square, then a
// step of one unit in the last place while the true root lies beyond the halfway point, so
// it is the correctly rounded root that std::sqrt gives.
constexpr double constantLength(Point v) {
  const double square = dot(v, v);
  if (square == 0.0) return 0.0;
  double root = square > 1.0 ? square : 1.0;
  for (int i = 0; i < 2100; ++i) {
    const double next = 0.5 * (root + square / root);
    if (next >= root) break;
    root = next;
  }
  double step = 1.0;  // one unit in the last place of `root`
  while (step > root) step *= 0.5;
  while (step * 2.0 <= root) step *= 2.0;
  step *= 0x1p-52;
  while (detail::rootAbove(square, root, 0.5 * step)) root += step;
  while (!detail::rootAbove(square, root - step, 0.5 * step)) root -= step;
  return root;
}
// A vector's direction as a unit vector.
Point unit(Point v);
// Unit vector pointing at `degrees`.
Point direction(double degrees);
// Direction of a vector in degrees, in (-180, 180].
double angleOf(Point v);
// `p` turned clockwise by `degrees` about `centre`.
Point rotateAbout(Point p, Point centre, double degrees);

// One turn for many points: its cosine and sine are taken once, and each point comes out
// exactly as rotateAbout gives it for the same centre and angle (rotateAbout is this turn).
class Turn {
public:
  Turn(Point centre, double degrees);
  Point operator()(Point p) const {
    const Point d = p - centre_;
    return {centre_.x + d.x * cos_ - d.y * sin_, centre_.y + d.x * sin_ + d.y * cos_};
  }

private:
  Point centre_;
  double cos_ = 1.0;
  double sin_ = 0.0;
};

// An angle brought into [0, 360).
double wrapDegrees(double degrees);
// An angle brought into (-180, 180].
double signedDegrees(double degrees);

}  // namespace velmirun::mechanism
