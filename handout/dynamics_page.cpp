/*
 * Builds the handout page on the train's loads in motion from one WorkedExample. The left column
 * explains why speed matters and lists the inputs. The right column works through spring margin,
 * float speed, contact stress and cam torque using the example's figures. Apart from formatting,
 * the only value derived here is the margin shortfall used in the float-speed formula; every other
 * figure arrives precomputed in the example.
 */
#include "handout/dynamics_page.h"

#include <cmath>

namespace velmirun::tool {

namespace mech = mechanism;

// Unlike the assumptions page's wording, this one also covers zero and negative speeds. Non-finite
// speeds are put in words first. Then anything not above zero, NaN included, reads as standstill.
// A value of 0 gives standstill, and 6400.4 gives whole rpm.
QString rpmProse(double rpm) {
  if (!std::isfinite(rpm)) return "no speed at all";
  if (!(rpm > 0.0)) return "standstill";
  return proseNumber(rpm, 0) + " rpm";
}

QString dynamicsPageTitle() { return "The train in motion"; }

ProsePage dynamicsPage(const WorkedExample& e) {
  const mech::TrainInputs& in = e.inputs;
  // The setting and the speed are each formatted once, with no decimals, and reused in the
  // subtitle and the worked example's heading.
  const QString setting = proseNumber(e.setting, 0);
  const QString rpm = proseNumber(e.engineRpm, 0);
  ProsePage page;
  page.title = dynamicsPageTitle();
  page.foot = exampleFoot(e);
  page.subtitle =
      QString("the loads from springs and masses, worked through at setting %1 and %2 rpm").arg(setting, rpm);
  // The moving mass on the valve side is printed from valveSideMassKg converted to grams, not
  // summed here from the listed masses.
  page.left = {
      {"Why speed matters",
       {"The diagrams so far are geometry: lift against cam angle, the same at every speed. In the engine "
        "every moving part needs a force to follow that motion, its mass times its acceleration. The "
        "acceleration in time is the acceleration per cam degree squared times the square of the cam's speed, "
        "so these inertia forces grow with the square of the engine speed, while the springs' forces do not "
        "change with speed.",
        "On the flanks, where the valve speeds up, inertia adds to the loads. Around the peak, where its "
        "acceleration is negative, inertia takes from them, and the springs must hold the parts together. The model splits every "
        "load into a part from the springs and a part per speed squared, so it can tell at what speed a load "
        "first reaches zero: there a contact opens and the train floats.",
        "The cam drives the train against the springs on the way up and is driven by them on the way down, so "
        "its torque swings both ways; over a revolution only the friction's share is left.",
        "Limits: a steady speed, rigid parts, contacts without sliding friction (a rolling loss is charged to "
        "the camshaft), no spring surge, no oil film, no bounce at the seat. Above the float speed none of "
        "these figures hold."}},
      {"Inputs",
       {QString("Setting %1, peak lift %2 mm; engine %3 rpm, camshaft %4 rad/s.")
            .arg(setting, proseNumber(e.peakLiftMm, 2), rpm, proseNumber(e.camRadiansPerSecond, 1)),
        QString(
            "Valve %1 g, retainer and keys %2 g, a third of the valve spring's %3 g and the rocker reduced "
            "to the valve %4 g: %5 g move with the valve. Intermediate roller %6 g.")
            .arg(proseNumber(in.valveMassG, 0), proseNumber(in.retainerMassG, 0),
                 proseNumber(in.springMassG, 0), proseNumber(in.rockerMassAtValveG, 0),
                 proseNumber(in.valveSideMassKg() * 1000.0, 1), proseNumber(in.rollerMassG, 0)),
        QString(
            "Valve spring %1 N closed, %2 N per mm; small spring %3 N at rest, %4 N per mm. Rollers %5 mm wide, "
            "steel of E = %6 MPa and ν = %7. Rolling loss %8 of the cam load.")
            .arg(proseNumber(in.springPreloadN, 0), proseNumber(in.springRateNPerMm, 0),
                 proseNumber(in.rollerSpringPreloadN, 0), proseNumber(in.rollerSpringRateNPerMm, 0),
                 proseNumber(in.rollerWidthMm, 0), proseNumber(in.material.youngsModulusMPa, 0),
                 proseNumber(in.material.poissonRatio, 2), proseNumber(in.frictionCoefficient, 3))}},
  };
  // Worked on the margin as shown, so the sum reads true.
  const double marginShortfall = 1.0 - roundedTo(e.margin.value, 3);
  // Step 2 prints the margin at speed n as 1 − shortfall × (n / example rpm)², since inertia grows
  // with n². For example, a shown margin of 0.375 at 6000 rpm gives a shortfall of 0.625. The
  // formula then reaches zero at 6000 / √0.625 ≈ 7590 rpm. The float speed printed beside it comes
  // from the example itself.
  page.right = {
      {QString("Worked example: setting %1 at %2 rpm").arg(setting, rpm),
       {QString(
            "1. Spring margin. It is smallest at %1° cam. There the valve spring pushes %2 N; the inertia "
            "of the valve side adds %3 N (negative: it pulls the valve away from the rocker), leaving "
            "%4 N. The margin is %4 / %2 = %5.")
            .arg(proseNumber(e.margin.camAngle, 1), proseNumber(e.springForceN, 1),
                 proseNumber(e.valveInertiaN, 1), proseNumber(e.valveLoadN, 1),
                 proseNumber(e.margin.value, 3)),
        QString("2. Float speed. The inertia grows with the square of the speed, so the margin there is "
                "1 − %1 × (n / %2 rpm)², which reaches zero at %3: the valve spring alone holds the valve up "
                "to that speed. Another contact can open sooner; in this train the first to open as the "
                "speed rises is %4, at %5° cam and %6.")
            .arg(proseNumber(marginShortfall, 3), rpm, rpmProse(e.valveFloatRpm),
                 contactText(e.firstContactLost.contact), proseNumber(e.firstContactLost.camAngle, 1),
                 rpmProse(e.firstContactLost.engineRpm)),
        QString(
            "3. Contact stress. Hertz's line contact gives the peak pressure p = √(F E* / (π R w)), "
            "with E* = E / (2 (1 − ν²)), R the pair's combined radius and w the width. Its largest values "
            "over the revolution: cam on roller %1 MPa, between the rollers %2 MPa, on the guide face "
            "%3 MPa. They assume the load spread evenly across the width: edges and misalignment raise "
            "them.")
            .arg(proseNumber(e.peakStresses.camMPa, 0), proseNumber(e.peakStresses.rollersMPa, 0),
                 proseNumber(e.peakStresses.guideMPa, 0)),
        QString(
            "4. Cam torque. The camshaft supplies up to %1 N m, at %2° cam. The springs give back on the "
            "closing flank what they take on the opening one, so the mean over a revolution is the rolling "
            "loss's alone: %3 N m, or %4 W at %5 rad/s for this one valve.")
            .arg(proseNumber(e.torque.peakNm, 2), proseNumber(e.torque.peakAngle, 1),
                 proseNumber(e.torque.meanNm, 3), proseNumber(e.torque.powerW, 1),
                 proseNumber(e.camRadiansPerSecond, 1))}},
  };
  // Both columns are filled before the page is returned; the title, foot and subtitle were set
  // first.
  return page;
}

}  // namespace velmirun::tool
