#pragma once

// Kinematic model of the valve train seen side-on: a cam pushes the intermediate roller
// along the curved guide face of the control piece; the roller presses the rocker roller
// down, the rocker swings about its eye and its adjusting screw opens the valve.
//
// Positions are picture pixels (x right, y down); angles are degrees measured on the
// screen clockwise from the rightward direction, so a growing angle turns clockwise.

#include <vector>

#include "model/geometry.h"

namespace velmirun::mechanism {

// --- Cam -------------------------------------------------------------------------------
// Fixed axis the cam turns about.
inline constexpr Point kCamAxis{326.0, 72.0};
// Distance from the axis to the tip of the nose.
inline constexpr double kCamNoseReach = 107.0;
// The lift event spans this many degrees either side of the nose; the rest of the profile
// is base circle.
inline constexpr double kCamEventHalfAngle = 76.5;
// Radius of the fixed circle drawn on the cam's face.
inline constexpr double kCamFaceCircleRadius = 61.0;
// Nose direction at phase 0 (just before 5 o'clock) and the turn per phase step.
inline constexpr double kCamAngleAtPhaseZero = 58.0;
inline constexpr double kCamDegreesPerPhase = 20.0;

// --- Intermediate roller ---------------------------------------------------------------
// Outer radius of the ball bearing.
inline constexpr double kRollerRadius = 45.0;
// Radius of its bore, where the spring's upper leg ends.
inline constexpr double kRollerBoreRadius = 11.0;
// Centre while the cam leaves it alone; also the control piece's pivot.
inline constexpr Point kRollerRest{242.0, 156.0};

// Radius of the cam's base circle: the roller at rest touches it (no lash), so the cam
// drives the roller through the whole event from its first degree.
inline constexpr double kCamBaseRadius = constantLength(kRollerRest - kCamAxis) - kRollerRadius;

// --- Control piece ---------------------------------------------------------------------
// Angle of the long edge of the top face at each lift level: it falls 5° to the right at
// level 0 and is turned 15° and 40° counterclockwise at levels 1 and 2.
inline constexpr double kControlPieceAngles[] = {5.0, -10.0, -35.0};
// The roller's path starts from the rest centre in direction control-piece angle + this.
inline constexpr double kGuideDirectionFromControlPiece = 165.0;
// Radius of the arc the roller centre follows along the concave face; the face itself
// lies one roller radius further out. The arc bends toward the rocker roller.
inline constexpr double kGuidePathRadius = 86.0;

// --- Rocker ----------------------------------------------------------------------------
// Fixed eye the rocker swings about.
inline constexpr Point kRockerEye{147.0, 278.0};
// Outer radius of the eye's ring and radius of its bore.
inline constexpr double kRockerEyeRadius = 40.0;
inline constexpr double kRockerEyeBoreRadius = 10.0;
// Radius of the roller the intermediate roller bears on.
inline constexpr double kRockerRollerRadius = 34.0;
// Direction from the intermediate roller's rest centre to the rocker roller's axle: the
// two rollers touch at rest, so the valve moves as soon as the roller does.
inline constexpr double kRockerRollerContactAngle = 87.0;
// Axle of the rocker roller with the valve closed.
Point rockerRollerAxleAtRest();
// Lower (valve-side) end of the adjusting screw with the valve closed; the screw's axis
// is vertical there. Far enough from the eye that at the largest lift the valve side
// reaches the bottom edge of the picture while the nose passes the roller.
inline constexpr Point kScrewLowerEndAtRest{345.0, 341.0};

// Where every moving part is for one cam angle and one control-piece angle.
struct Pose {
  double camAngle = 0.0;           // nose direction of the cam
  double controlPieceAngle = 0.0;  // long edge of the control piece's top face
  double guideDirection = 0.0;     // direction the roller leaves its rest centre in
  double rollerTravel = 0.0;       // arc length the roller has run along the guide
  Point roller;                    // centre of the intermediate roller
  double rockerAngle = 0.0;        // clockwise swing of the rocker from rest
  Point rockerRollerAxle;          // axle of the rocker roller
  Point screwLowerEnd;             // valve-side end of the adjusting screw
  int liftLevel = -1;              // the player's lift level 0..2 the control piece stands at, or -1

  // Distance of the roller from its rest centre.
  double rollerDistance() const;
  // Direction the roller has moved in from its rest centre (the guide direction at rest).
  double pushDirection() const;
  // How far the screw's lower end is below its closed position: the valve lift.
  double screwDrop() const;
  // How far the screw's lower end has moved sideways from its closed position, positive to
  // the right: it swings with the rocker, so it slides across the valve's tip as it drops.
  double screwSlide() const;
};

// The cam's nose direction at a phase step; keeps growing past the last phase step.
double camAngleForPhase(int phase);
// The control piece's angle at a lift level 0..2.
double controlPieceAngleForLevel(int level);

// The cam's profile comes from its pitch curve: the path of the roller centre seen from the
// turning cam. Its distance from the axis at `fromNose` degrees from the nose direction is
// the base circle plus roller radius, raised by the motion law inside the event (see
// cam_profile.cpp). The outline is the inner envelope of the roller circle along it.
struct PitchRadius {
  double radius = 0.0;  // px
  double slope = 0.0;   // px per radian
  double bend = 0.0;    // px per radian²
};
PitchRadius camPitchRadius(double fromNose);
// Its radius alone, as camPitchRadius gives it: the linkage asks for nothing more thousands
// of times per pose.
double camPitchRadiusOnly(double fromNose);

// `p` seen from the cam with its nose at `camAngle`: about the axis, x along the nose.
Point inCamFrame(Point p, double camAngle);

// The motion law itself: the share of the event's full rise at u, where u runs from 0 where
// the event starts to 1 at the nose; 0 at u = 0, 1 at u = 1, rising in between.
double camLawRise(double u);

// Signed distance from `p` to the cam profile with its nose at `camAngle`: negative inside.
// Exact outside the cam and up to a roller radius inside it.
double camSignedDistance(Point p, double camAngle);

// Outward unit normal of the cam profile (and of its pitch curve) facing a roller whose
// centre `rollerCentre` lies on the pitch curve, nose at `camAngle`.
Point camContactNormal(Point rollerCentre, double camAngle);

// Radius of curvature of the outline at the point facing `fromNose` on the pitch curve; px,
// positive where convex.
double camOutlineRadiusOfCurvature(double fromNose);

// `points` points round the outline with the nose at `camAngle`, in picture pixels.
std::vector<Point> camOutline(double camAngle, int points);

// Centre of the roller after running `travel` along the guide of a control piece at
// `controlPieceAngle`.
Point guidePathPoint(double controlPieceAngle, double travel);
// Centre of the circle the guide path runs on.
Point guidePathCentre(double controlPieceAngle);

// Solves the mechanism for any cam angle and any control-piece angle.
Pose solvePose(double camAngle, double controlPieceAngle);
// Whether the cam leaves the roller at its rest centre: exactly where solvePose gives no
// roller travel, for a fraction of its work.
bool rollerAtRest(double camAngle, double controlPieceAngle);

// The pose shown in the picture of one phase step of one lift level.
Pose poseFor(int level, int phase);

// The train while the valve is shut: the roller at its rest centre and the rocker unswung,
// exactly, with the cam as at phase 0 and the control piece at level 0. Every shut pose
// places the roller, the rocker and the spring as this one does.
Pose closedPose();

}  // namespace velmirun::mechanism
