#pragma once

// Static loads through the train from the kinematics alone, per unit valve force: no mass,
// no friction, no spring rates. The valve force acts along the adjusting screw's axis at
// its lower end; every other load follows from the balance of each body.
//
// Units: loads in units of the valve force; the cam torque in picture pixels × valve force
// per radian of cam turn (torque = valve force × d(lift)/d(cam angle in radians)).

#include "model/mechanism.h"

namespace velmirun::mechanism {

struct ForcePoint {
  double camAngle = 0.0;       // degrees, in [0, 360)
  double pressureAngle = 0.0;  // degrees at the cam–roller contact, between the contact
                               // normal and the direction the roller centre moves
  double camLoad = 0.0;        // normal load at the cam–roller contact
  double guideLoad = 0.0;      // load on the control piece's guide face
  double rollerLoad = 0.0;     // load between the intermediate roller and the rocker roller
  double camTorque = 0.0;      // torque the camshaft supplies, px × valve force; by virtual
                               // work it equals the lift's slope in px per radian
  // The three loads on the intermediate roller as vectors in the picture (px axes, y down);
  // they sum to zero.
  Point onRollerFromCam;
  Point onRollerFromGuide;
  Point onRollerFromRocker;
};

// Loads at one cam angle and control-piece angle, per unit valve force. Signed: the cam and
// roller loads are positive while the parts press on each other. During the rest the seat
// carries the valve force; the values there are the ratios the train would see if it
// carried it, so every curve stays continuous (the torque is zero there).
ForcePoint forcesAt(double controlPieceAngle, double camAngle);

// The smallest radius of curvature of the cam's outline where it is convex (the nose and
// the base circle), px.
double smallestCamRadiusOfCurvature();
// The smallest radius of the slightly concave stretch each flank has where the positive
// acceleration pulse peaks, px; zero if the outline is convex everywhere. A grinding wheel
// must be smaller than it.
double smallestConcaveCamRadius();

// The usual upper bound designers keep the pressure angle under.
inline constexpr double kPressureAngleGuideline = 30.0;

}  // namespace velmirun::mechanism
