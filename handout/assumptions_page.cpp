/*
 * Builds the handout page of the model's assumptions and terms. The left column holds the
 * assumptions and the right column the definitions. Every sentence carries figures computed from
 * the model at the moment the page is built: the screw end's travel at the peak of the highest and
 * lowest settings, the float speed at the lowest setting with and without the small roller spring,
 * the cam's radii and event angles. Lengths pass from drawing units to millimetres through the
 * physical scale, so the page always agrees with the scale it is handed.
 */
#include "handout/assumptions_page.h"

#include <cmath>

#include "charts/plot_axes.h"

#include "model/dynamics.h"
#include "model/forces.h"
#include "model/lift_setting.h"
#include "model/mechanism.h"
#include "model/valve_motion.h"

namespace velmirun::tool {

namespace mech = mechanism;

namespace {

// Lengths on this page are shown with two decimals followed by the unit.
QString mm(double value) { return proseNumber(value, 2) + " mm"; }

// How far the screw's end drops and slides at the peak of one setting.
struct ScrewTravel {
  double dropMm = 0.0;
  double slideMm = 0.0;  // positive to the right in the pictures
};
// Turns the setting into a control-piece angle, builds the valve motion for that angle, and solves
// the pose at the cam angle of peak lift. The screw's drop and slide in that pose are then
// converted to millimetres.
ScrewTravel screwTravelAtPeak(double setting, const mech::PhysicalScale& scale) {
  const double cp = mech::controlPieceAngleForSetting(setting);
  const mech::ValveMotion motion(cp);
  const mech::Pose peak = mech::solvePose(motion.peakAngle(), cp);
  return {scale.liftMm(peak.screwDrop()), scale.liftMm(peak.screwSlide())};
}

QString slideText(const ScrewTravel& travel) {
  return QString("%1 %2").arg(mm(std::abs(travel.slideMm)), travel.slideMm < 0.0
                                                                ? "toward the rocker's eye"
                                                                : "away from the rocker's eye");
}

// A speed that is not finite cannot be printed as a number, so it is given in words; finite speeds
// are rounded to whole rpm.
QString rpmText(double rpm) {
  if (!std::isfinite(rpm)) return "no speed at all";
  return proseNumber(rpm, 0) + " rpm";
}

// The negated test also rejects NaN, and then the sentence is left out entirely. The leading space
// is there because the text is appended directly after the sentence on the smallest convex radius.
QString concaveText(const mech::PhysicalScale& scale) {
  const double concave = mech::smallestConcaveCamRadius();
  if (!(concave > 0.0)) return {};
  return QString(
             " Each flank has a slightly concave stretch, down to %1 radius: a grinding wheel must be "
             "smaller than that.")
      .arg(mm(scale.liftMm(concave)));
}

}  // namespace

QString assumptionsPageTitle() { return "What the model assumes, and the words it uses"; }

// Both float speeds are worked at the lowest setting, where the text says the valve spring reaches
// the cam only weakly. They differ only in the small spring, so the page can show what that spring
// is worth.
ProsePage assumptionsPage(const mech::PhysicalScale& scale, const mech::TrainInputs& train) {
  const ScrewTravel high = screwTravelAtPeak(mech::kHighestLiftSetting, scale);
  const ScrewTravel low = screwTravelAtPeak(mech::kLowestLiftSetting, scale);
  // The copy takes the scale's millimetres per pixel, so the dynamics and the printed lengths use
  // the same scale whatever the caller's inputs held.
  mech::TrainInputs inputs = train;
  inputs.millimetresPerPixel = scale.millimetresPerPixel;
  mech::TrainInputs withoutSmallSpring = inputs;
  withoutSmallSpring.rollerSpringPreloadN = 0.0;
  withoutSmallSpring.rollerSpringRateNPerMm = 0.0;
  const double lowest = mech::controlPieceAngleForSetting(mech::kLowestLiftSetting);
  const mech::TrainDynamics::Float withSpring = mech::TrainDynamics(lowest, inputs).floatSpeed();
  const mech::TrainDynamics::Float without = mech::TrainDynamics(lowest, withoutSmallSpring).floatSpeed();
  // The event spans both sides of the nose: a half angle of 60° would give an event of 120°.
  const double eventDegrees = 2.0 * mech::kCamEventHalfAngle;

  ProsePage page;
  page.title = assumptionsPageTitle();
  page.foot = "All figures in this handout: " + assumptionsText(scale);
  page.subtitle =
      "read this before the diagrams: every figure in the handout holds only as far as these assumptions do";
  // Each QString's placeholders are filled in order by arg. The screw sentence takes setting 2's
  // drop and slide first, then setting 0's.
  page.left = {
      {"Assumptions",
       {QString(
            "No lash. At rest, at every lift setting, the intermediate roller touches the cam's base circle "
            "(radius %1) and the rocker roller: the valve moves from the first degree the cam's event "
            "starts. A real train needs a little clearance or a hydraulic element; its take-up would delay "
            "the opening and advance the closing.")
            .arg(mm(scale.liftMm(mech::kCamBaseRadius))),
        "Rigid parts. Nothing bends or wears, and every contact stays closed: the motion is pure geometry, "
        "the same at every engine speed. The loads in motion hold only below the speed at which a contact "
        "opens (the float speed); above it the model says nothing.",
        QString(
            "Lift is the vertical drop of the adjusting screw's lower end. That end swings with the rocker "
            "about its eye, so as it drops it also slides sideways across the valve's tip: at the peak of "
            "setting 2 it drops %1 and slides %2; at setting 0, %3 and %4. A real valve tip needs a face "
            "(or a swivel foot) wide enough for that slide.")
            .arg(mm(high.dropMm), slideText(high), mm(low.dropMm), slideText(low)),
        QString(
            "The valve and its spring are not drawn. They enter only the loads: the spring pushes with "
            "%1 N when the valve is closed and %2 N more per millimetre of lift, and the valve side moves "
            "%3 g.")
            .arg(proseNumber(inputs.springPreloadN, 0), proseNumber(inputs.springRateNPerMm, 0),
                 proseNumber(inputs.valveSideMassKg() * 1000.0, 1)),
        QString(
            "The small spring at the intermediate roller (coiled on the rocker roller's axle, its leg in the "
            "roller's bore) keeps the roller pressed against the cam and the guide face: %1 N at rest and "
            "%2 N more per millimetre it is wound. At small lifts the valve spring reaches the cam only "
            "weakly through the rocker; at setting 0 the train first loses a contact at %3 with the small "
            "spring and at %4 without it.")
            .arg(proseNumber(inputs.rollerSpringPreloadN, 0), proseNumber(inputs.rollerSpringRateNPerMm, 0),
                 rpmText(withSpring.engineRpm), rpmText(without.engineRpm)),
        QString(
            "The motion law is imposed on the cam, not on the valve. The cam's pitch curve (the path of "
            "the roller's centre seen from the turning cam) rises by %1 over %2° of cam, %3° either side of "
            "the nose, by one polynomial that starts with lift, velocity, acceleration and jerk all zero. "
            "The valve follows it through the guide face and the rocker, so the valve's own curve has a "
            "different shape at each setting, and its derivatives are taken from the solved poses. The "
            "polynomial was shaped so that at every setting the valve's acceleration is a positive pulse, "
            "one broad negative lobe and a positive pulse again: the spring then needs the least force.")
            .arg(mm(scale.liftMm(mech::kCamNoseReach - mech::kCamBaseRadius)), proseNumber(eventDegrees, 1),
                 proseNumber(mech::kCamEventHalfAngle, 1))}},
  };
  // The radius sentence appends concaveText as %2, so it ends after the convex figure when the cam
  // has no concave stretch.
  page.right = {
      {"Words",
       {"Lift: how far the valve stands off its seat, in millimetres; here the drop of the screw's end.",
        QString(
            "Velocity, acceleration and jerk: the first, second and third rate of change of the lift with "
            "the cam angle, in mm/°, mm/°² and mm/°³. They depend on the geometry alone, the cam and the setting, not on the speed. For rates "
            "in time multiply once, twice or three times by the cam's speed: at %1 rpm engine speed the "
            "camshaft turns %2 cam degrees per second.")
            .arg(proseNumber(scale.engineRpm, 0), proseNumber(scale.camDegreesPerSecond(), 0)),
        QString("Pressure angle: the angle between the line the cam pushes along (the normal at the contact) "
                "and the direction the roller can move (along the guide face). The larger it is, the more of "
                "the cam's force goes into the guide instead of moving the roller; designers usually keep it "
                "under %1°.")
            .arg(proseNumber(mech::kPressureAngleGuideline, 0)),
        QString(
            "Radius of curvature: the radius of the circle that fits the cam's outline at a point. Where "
            "it is small the contact is narrow and its stress high; where the outline is convex this cam's "
            "smallest is %1.%2")
            .arg(mm(scale.liftMm(mech::smallestCamRadiusOfCurvature())), concaveText(scale)),
        "Float: the valve leaving its drive. Around the peak the valve's acceleration is negative (it slows "
        "on the way up and is pulled back down after): its inertia pulls it away from the rocker, and that pull grows with the square of the speed; when it exceeds the "
        "spring's force, the valve floats: it leaves the rocker and no longer follows the cam, and the model stops there. The spring margin is the share "
        "of the spring's force left after the inertia: 1 at standstill, 0 where the valve floats."}},
  };
  return page;
}

}  // namespace velmirun::tool
