#include "model/forces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/mechanism.h"

namespace velmirun::mechanism {

namespace {

// Rise up to the peak, fall after it; the events bound the open span.
Stroke strokeAt(const ValveMotion& motion, const Pose& pose, double camAngle) {
  if (pose.rollerTravel == 0.0) return Stroke::Rest;
  const double fromOpening = wrapDegrees(camAngle - motion.opens());
  return fromOpening <= wrapDegrees(motion.peakAngle() - motion.opens()) ? Stroke::Rise : Stroke::Fall;
}

}  // namespace

ForcePoint forcesAt(const ValveMotion& motion, double camAngle) {
  return forcesAt(motion, solvePose(camAngle, motion.controlPieceAngle()));
}

ForcePoint forcesAt(const ValveMotion& motion, const Pose& pose) {
  const double controlPieceAngle = motion.controlPieceAngle();
  const double camAngle = pose.camAngle;
  ForcePoint point;
  point.camAngle = wrapDegrees(camAngle);
  point.stroke = strokeAt(motion, pose, point.camAngle);

  // Rocker: the valve pushes the screw's lower end up (−y); the rocker roller's load acts
  // along the line of the rollers' centres (no friction). Moments about the eye balance.
  const Point valveForce{0.0, -1.0};
  const double valveMoment = cross(pose.screwLowerEnd - kRockerEye, valveForce);
  const Point rollerLine = unit(pose.rockerRollerAxle - pose.roller);
  point.rollerLoad = -valveMoment / cross(pose.rockerRollerAxle - kRockerEye, rollerLine);

  // Intermediate roller: three loads through its centre balance. The cam's acts along the
  // profile's normal, the guide's along the guide path's radius.
  const Point camNormal = camContactNormal(pose.roller, camAngle);
  const Point guideNormal = unit(guidePathCentre(controlPieceAngle) - pose.roller);
  const Point fromRocker = rollerLine * -point.rollerLoad;
  const double det = cross(camNormal, guideNormal);
  point.camLoad = cross(guideNormal, fromRocker) / det;
  point.guideLoad = cross(fromRocker, camNormal) / det;
  point.onRollerFromCam = camNormal * point.camLoad;
  point.onRollerFromGuide = guideNormal * point.guideLoad;
  point.onRollerFromRocker = fromRocker;

  // The cam feels the roller's reaction at the contact point; the camshaft must supply the
  // opposite torque, positive in the turning direction (growing cam angle).
  point.camTorque = point.camLoad * cross(pose.roller - kCamAxis, camNormal);

  // The roller centre moves along the guide circle's tangent, toward growing travel.
  const Point fromCentre = pose.roller - guidePathCentre(controlPieceAngle);
  const Point travelDirection = unit(Point{fromCentre.y, -fromCentre.x});
  // The angle between the two lines; which way the roller runs along its path gives the sign.
  const double size =
      std::acos(std::clamp(std::abs(dot(camNormal, travelDirection)), 0.0, 1.0)) * 180.0 / std::numbers::pi;
  point.pressureAngle = point.stroke == Stroke::Fall ? -size : size;
  return point;
}

namespace {

// Outline radii of curvature over the event, kCamEventHalfAngle / kRadiiPerHalfEvent
// (0.0102°) apart; the rest is base circle.
constexpr int kRadiiPerHalfEvent = 7500;
template <class Visit>
void visitEventRadii(Visit visit) {
  for (int i = -kRadiiPerHalfEvent; i <= kRadiiPerHalfEvent; ++i)
    visit(camOutlineRadiusOfCurvature(kCamEventHalfAngle * i / double(kRadiiPerHalfEvent)));
}

}  // namespace

double smallestCamRadiusOfCurvature() {
  double smallest = kCamBaseRadius;
  visitEventRadii([&](double radius) {
    if (radius > 0.0) smallest = std::min(smallest, radius);
  });
  return smallest;
}

double smallestPitchRadiusOfCurvature() { return smallestCamRadiusOfCurvature() + kRollerRadius; }

double smallestConcaveCamRadius() {
  double smallest = 0.0;
  visitEventRadii([&](double radius) {
    if (radius < 0.0 && (smallest == 0.0 || -radius < smallest)) smallest = -radius;
  });
  return smallest;
}

}  // namespace velmirun::mechanism
