#include "model/mechanism.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmirun::mechanism {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// Steps used to bracket the first clear position before bisecting it.
constexpr double kTravelSearchStep = 4.0;     // pixels along the guide
constexpr double kTravelSearchLimit = 240.0;  // well short of half the guide circle
constexpr double kSwingSearchStep = 1.0;      // degrees of rocker swing
constexpr double kSwingSearchLimit = 90.0;
constexpr int kBisections = 48;

// Two circles closer than this are taken to touch, not overlap, so rounding in the rest
// geometry cannot lift the rocker.
constexpr double kContactTolerance = 1e-9;

// Smallest x in [0, limit] with clear(x), given clear is false at 0 and, once true,
// stays true over the next steps: bracket by stepping, then bisect.
template <class Clear>
double firstClear(Clear clear, double step, double limit) {
  double blocked = 0.0;
  double free = step;
  while (!clear(free)) {
    blocked = free;
    free += step;
    if (free > limit) return limit;
  }
  for (int i = 0; i < kBisections; ++i) {
    const double mid = 0.5 * (blocked + free);
    (clear(mid) ? free : blocked) = mid;
  }
  return free;
}

}  // namespace

double length(Point v) { return std::hypot(v.x, v.y); }

Point direction(double degrees) {
  const double a = degrees * kRadiansPerDegree;
  return {std::cos(a), std::sin(a)};
}

double angleOf(Point v) { return std::atan2(v.y, v.x) / kRadiansPerDegree; }

Point rotateAbout(Point p, Point centre, double degrees) {
  const double a = degrees * kRadiansPerDegree;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const Point d = p - centre;
  return {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
}

Point rockerRollerAxleAtRest() {
  return kRollerRest + direction(kRockerRollerContactAngle) * (kRollerRadius + kRockerRollerRadius);
}

double Pose::rollerDistance() const { return length(roller - kRollerRest); }

double Pose::pushDirection() const {
  return rollerDistance() > 0.0 ? angleOf(roller - kRollerRest) : guideDirection;
}

double Pose::screwDrop() const { return screwLowerEnd.y - kScrewLowerEndAtRest.y; }

double camAngleForPhase(int phase) { return kCamAngleAtPhaseZero + kCamDegreesPerPhase * phase; }

double controlPieceAngleForLevel(int level) { return kControlPieceAngles[level]; }

namespace {

// The profile's straight flanks touch both circles where their common outward normal
// leans this far from the nose direction; returned as (along nose, across nose).
Point flankNormal() {
  const double noseOffset = kCamNoseReach - kCamNoseRadius;
  const double along = (kCamBaseRadius - kCamNoseRadius) / noseOffset;
  return {along, std::sqrt(1.0 - along * along)};
}

// A point in the cam's own frame, where the profile is symmetric about the nose direction.
struct CamFramePoint {
  double u = 0.0;           // along the nose direction, from the axis
  double v = 0.0;           // across it, unsigned
  double alongFlank = 0.0;  // along the flank, from its tangent point on the base circle
};

CamFramePoint camFramePoint(Point p, double camAngle) {
  const Point nose = direction(camAngle);
  const Point d = p - kCamAxis;
  CamFramePoint f;
  f.u = d.x * nose.x + d.y * nose.y;
  f.v = std::abs(-d.x * nose.y + d.y * nose.x);
  const Point n = flankNormal();
  f.alongFlank = f.u * n.y - f.v * n.x;
  return f;
}

// Where the flank meets the nose circle, measured like CamFramePoint::alongFlank.
double flankLength() { return (kCamNoseReach - kCamNoseRadius) * flankNormal().y; }

}  // namespace

double camSignedDistance(Point p, double camAngle) {
  const CamFramePoint f = camFramePoint(p, camAngle);
  const double noseOffset = kCamNoseReach - kCamNoseRadius;
  if (f.alongFlank < 0.0) return std::hypot(f.u, f.v) - kCamBaseRadius;
  if (f.alongFlank > flankLength()) return std::hypot(f.u - noseOffset, f.v) - kCamNoseRadius;
  const Point n = flankNormal();
  return f.u * n.x + f.v * n.y - kCamBaseRadius;
}

ProfilePart nearestProfilePart(Point p, double camAngle) {
  const CamFramePoint f = camFramePoint(p, camAngle);
  if (f.alongFlank < 0.0) return ProfilePart::baseCircle;
  return f.alongFlank > flankLength() ? ProfilePart::nose : ProfilePart::flank;
}

CamProfile camProfile(double camAngle) {
  const Point n = flankNormal();
  return {kCamAxis + direction(camAngle) * (kCamNoseReach - kCamNoseRadius),
          std::atan2(n.y, n.x) / kRadiansPerDegree};
}

Point guidePathCentre(double controlPieceAngle) {
  const double start = controlPieceAngle + kGuideDirectionFromControlPiece;
  return kRollerRest + direction(start - 90.0) * kGuidePathRadius;
}

Point guidePathPoint(double controlPieceAngle, double travel) {
  // Turning counterclockwise about the path's centre, starting along `start`.
  return rotateAbout(kRollerRest, guidePathCentre(controlPieceAngle),
                     -travel / kGuidePathRadius / kRadiansPerDegree);
}

Pose solvePose(double camAngle, double controlPieceAngle) {
  Pose pose;
  pose.camAngle = camAngle;
  pose.controlPieceAngle = controlPieceAngle;
  pose.guideDirection = controlPieceAngle + kGuideDirectionFromControlPiece;

  // The cam pushes the roller along the guide just far enough to clear its profile.
  const auto rollerClear = [&](double travel) {
    return camSignedDistance(guidePathPoint(controlPieceAngle, travel), camAngle) >= kRollerRadius;
  };
  pose.rollerTravel = rollerClear(0.0) ? 0.0 : firstClear(rollerClear, kTravelSearchStep, kTravelSearchLimit);
  pose.roller = guidePathPoint(controlPieceAngle, pose.rollerTravel);

  // The rocker turns clockwise just far enough for its roller to clear the intermediate one.
  const Point axleAtRest = rockerRollerAxleAtRest();
  const double contact = kRollerRadius + kRockerRollerRadius - kContactTolerance;
  const auto rockerClear = [&](double swing) {
    return length(rotateAbout(axleAtRest, kRockerEye, swing) - pose.roller) >= contact;
  };
  pose.rockerAngle = rockerClear(0.0) ? 0.0 : firstClear(rockerClear, kSwingSearchStep, kSwingSearchLimit);
  pose.rockerRollerAxle = rotateAbout(axleAtRest, kRockerEye, pose.rockerAngle);
  pose.screwLowerEnd = rotateAbout(kScrewLowerEndAtRest, kRockerEye, pose.rockerAngle);
  return pose;
}

Pose poseFor(int level, int phase) {
  return solvePose(camAngleForPhase(phase), controlPieceAngleForLevel(level));
}

}  // namespace velmirun::mechanism
