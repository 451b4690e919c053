#include "model/mechanism.h"

#include <cmath>

// The linkage: where the roller runs along the guide, and how far the rocker must swing,
// for any cam angle and any control-piece angle.

namespace velmirun::mechanism {

namespace {

// Steps used to bracket the first clear position before bisecting it.
constexpr double kTravelSearchStep = 4.0;     // pixels along the guide
constexpr double kTravelSearchLimit = 240.0;  // well short of half the guide circle
constexpr double kSwingSearchStep = 1.0;      // degrees of rocker swing
constexpr double kSwingSearchLimit = 90.0;
constexpr int kBisections = 48;

// Two circles closer than this are taken to touch, not overlap, so rounding in the rest
// geometry cannot lift the rocker.
constexpr double kContactTolerance = 1e-9;
// The roller centre counts as on the pitch curve this close to it: rounding at rest cannot
// move it, and the motion starts within 0.01° of the event.
constexpr double kPitchTolerance = 1e-12;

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

// The roller's centre after running `travel` along a guide path about `centre`.
Point onGuidePath(Point centre, double travel) {
  // Turning counterclockwise about the path's centre, starting along the guide direction.
  return rotateAbout(kRollerRest, centre, -travel / kGuidePathRadius / kRadiansPerDegree);
}

// Whether the roller's centre, run `travel` along the guide, is clear of the cam: on or
// outside its pitch curve. The path's centre and the turn into the cam's frame (inCamFrame's)
// stay the same over a search, so they are taken once; the points come out as
// guidePathPoint and inCamFrame give them.
struct RollerClearance {
  RollerClearance(double camAngle, double controlPieceAngle)
      : pathCentre(guidePathCentre(controlPieceAngle)), intoCamFrame(kCamAxis, -camAngle) {}
  bool operator()(double travel) const {
    const Point q = intoCamFrame(onGuidePath(pathCentre, travel)) - kCamAxis;
    return length(q) - camPitchRadiusOnly(std::atan2(q.y, q.x) / kRadiansPerDegree) >= -kPitchTolerance;
  }
  Point pathCentre;
  Turn intoCamFrame;
};

}  // namespace

Point rockerRollerAxleAtRest() {
  return kRollerRest + direction(kRockerRollerContactAngle) * (kRollerRadius + kRockerRollerRadius);
}

double Pose::rollerDistance() const { return length(roller - kRollerRest); }

double Pose::pushDirection() const {
  return rollerDistance() > 0.0 ? angleOf(roller - kRollerRest) : guideDirection;
}

double Pose::screwDrop() const { return screwLowerEnd.y - kScrewLowerEndAtRest.y; }

double Pose::screwSlide() const { return screwLowerEnd.x - kScrewLowerEndAtRest.x; }

Point guidePathCentre(double controlPieceAngle) {
  const double start = controlPieceAngle + kGuideDirectionFromControlPiece;
  return kRollerRest + direction(start - 90.0) * kGuidePathRadius;
}

Point guidePathPoint(double controlPieceAngle, double travel) {
  return onGuidePath(guidePathCentre(controlPieceAngle), travel);
}

bool rollerAtRest(double camAngle, double controlPieceAngle) {
  // solvePose's first look: a roller that starts clear does not travel, and one that does
  // not always travels some way (the search never returns less than its bisections' bound).
  return RollerClearance(camAngle, controlPieceAngle)(0.0);
}

Pose solvePose(double camAngle, double controlPieceAngle) {
  Pose pose;
  pose.camAngle = camAngle;
  pose.controlPieceAngle = controlPieceAngle;
  pose.guideDirection = controlPieceAngle + kGuideDirectionFromControlPiece;

  // The cam pushes the roller along the guide until its centre lies on the pitch curve.
  const RollerClearance rollerClear(camAngle, controlPieceAngle);
  pose.rollerTravel = rollerClear(0.0) ? 0.0 : firstClear(rollerClear, kTravelSearchStep, kTravelSearchLimit);
  pose.roller = onGuidePath(rollerClear.pathCentre, pose.rollerTravel);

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

}  // namespace velmirun::mechanism
