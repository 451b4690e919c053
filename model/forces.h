#pragma once

// Static loads through the train from the kinematics alone, per unit valve force: no mass,
// no friction, no spring rates. The valve force acts along the adjusting screw's axis at
// its lower end; every other load follows from the balance of each body.
//
// Units: loads in units of the valve force; the cam torque in picture pixels × valve force
// per radian of cam turn (torque = valve force × d(lift)/d(cam angle in radians)).

namespace velmirun::mechanism {

struct ForcePoint {
  double camAngle = 0.0;       // degrees, in [0, 360)
  double pressureAngle = 0.0;  // degrees at the cam–roller contact, between the contact
                               // normal and the direction the roller centre moves
  double camLoad = 0.0;        // normal load at the cam–roller contact
  double guideLoad = 0.0;      // load on the control piece's guide face
  double rollerLoad = 0.0;     // load between the intermediate roller and the rocker roller
  double camTorque = 0.0;      // torque resisting the camshaft, px × valve force
};

// Loads at one cam angle and control-piece angle, per unit valve force. At rest (no lift)
// the valve force is taken as carried by the seat and every load is zero.
ForcePoint forcesAt(double controlPieceAngle, double camAngle);

// The smallest radius of curvature of the cam's outline, px; positive: the cam is convex.
double smallestCamRadiusOfCurvature();

// The usual upper bound designers keep the pressure angle under.
inline constexpr double kPressureAngleGuideline = 30.0;

}  // namespace velmirun::mechanism
