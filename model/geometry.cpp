/*
 * Implements the plane helpers in double precision: angles become radians before std::cos,
 * std::sin and std::atan2, and rotateAbout builds a Turn so both paths round alike.
 */
#include "model/geometry.h"

#include <cmath>

namespace velmirun::mechanism {

double length(Point v) { return std::hypot(v.x, v.y); }

Point unit(Point v) { return v * (1.0 / length(v)); }

Point direction(double degrees) {
  const double a = degrees * kRadiansPerDegree;
  return {std::cos(a), std::sin(a)};
}

double angleOf(Point v) { return std::atan2(v.y, v.x) / kRadiansPerDegree; }

Turn::Turn(Point centre, double degrees) : centre_(centre) {
  const double a = degrees * kRadiansPerDegree;
  cos_ = std::cos(a);
  sin_ = std::sin(a);
}

Point rotateAbout(Point p, Point centre, double degrees) { return Turn(centre, degrees)(p); }

double wrapDegrees(double degrees) {
  const double a = std::fmod(degrees, 360.0);
  // A tiny negative remainder plus 360 rounds to 360 itself, which is 0 again.
  const double wrapped = a < 0.0 ? a + 360.0 : a;
  return wrapped < 360.0 ? wrapped : 0.0;
}

// std::fmod keeps the sign of its argument, so the value starts in (-360, 360) before the shifts;
// for example -190 becomes 170, and 180 stays 180.
double signedDegrees(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a > 180.0) a -= 360.0;
  if (a <= -180.0) a += 360.0;
  return a;
}

}  // namespace velmirun::mechanism
