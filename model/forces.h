#pragma once

// Static loads through the train from the kinematics alone, per unit valve force: no mass,
// no friction, no spring rates. The valve force acts along the adjusting screw's axis at
// its lower end; every other load follows from the balance of each body.
//
// Units: loads in units of the valve force; the cam torque in picture pixels × valve force
// per radian of cam turn (torque = valve force × d(lift)/d(cam angle in radians)).

#include "model/mechanism.h"
#include "model/valve_motion.h"

namespace velmirun::mechanism {

// Where the cam is in its turn: on the base circle with the valve shut (the seat carries the
// valve force, no load passes the cam), lifting the train, or letting it back down.
enum class Stroke { Rest, Rise, Fall };

struct ForcePoint {
  double camAngle = 0.0;  // degrees, in [0, 360)
  Stroke stroke = Stroke::Rest;
  // Degrees at the cam–roller contact between the contact normal and the roller's path,
  // signed by the stroke: positive while the cam lifts, negative while it lets the train
  // down. In the rest, where it means nothing, the size the base circle would give.
  double pressureAngle = 0.0;
  double camLoad = 0.0;     // normal load at the cam–roller contact
  double guideLoad = 0.0;   // load on the control piece's guide face
  double rollerLoad = 0.0;  // load between the intermediate roller and the rocker roller
  double camTorque = 0.0;   // torque the camshaft supplies, px × valve force; by virtual
                            // work it equals the lift's slope in px per radian
  // The three loads on the intermediate roller as vectors in the picture (px axes, y down);
  // they sum to zero.
  Point onRollerFromCam;
  Point onRollerFromGuide;
  Point onRollerFromRocker;
};

// Loads at one cam angle of a motion, per unit valve force. Signed: the cam and roller loads
// are positive while the parts press on each other. During the rest the seat carries the
// valve force; the loads there are the ratios the train would see if it carried it, so
// every curve stays continuous (the torque is zero there).
ForcePoint forcesAt(const ValveMotion& motion, double camAngle);
// The same at a pose of the motion already solved (solvePose's at the pose's cam angle).
ForcePoint forcesAt(const ValveMotion& motion, const Pose& pose);

// The smallest radius of curvature of the cam's outline where it is convex (the nose and
// the base circle), px.
double smallestCamRadiusOfCurvature();
// The same bend on the roller centre's path: the outline's radius plus the roller's, px. The
// outline follows the roller without undercut while this exceeds the roller's radius, that
// is while the outline's convex radius stays positive.
double smallestPitchRadiusOfCurvature();
// The smallest radius of the slightly concave stretch each flank has where the positive
// acceleration pulse peaks, px; zero if the outline is convex everywhere. A grinding wheel
// must be smaller than it.
double smallestConcaveCamRadius();

// The usual upper bound designers keep the pressure angle's size under.
inline constexpr double kPressureAngleGuideline = 30.0;

}  // namespace velmirun::mechanism
