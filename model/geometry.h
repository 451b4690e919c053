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
// A vector's direction as a unit vector.
Point unit(Point v);
// Unit vector pointing at `degrees`.
Point direction(double degrees);
// Direction of a vector in degrees, in (-180, 180].
double angleOf(Point v);
// `p` turned clockwise by `degrees` about `centre`.
Point rotateAbout(Point p, Point centre, double degrees);

// An angle brought into [0, 360).
double wrapDegrees(double degrees);
// An angle brought into (-180, 180].
double signedDegrees(double degrees);

}  // namespace velmirun::mechanism
