#include "model/dynamics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace velmirun::mechanism {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kGramsPerKilogram = 1000.0;
constexpr double kMillimetresPerMetre = 1000.0;
// Cam degrees between the samples the float speed, the margin and the preload are looked
// for on before refining; the torque's mean and peak are taken on the same grid.
constexpr double kScanStep = 0.5;

// The small spring's leg, from the rocker roller's axle to the intermediate roller's centre,
// against the rocker: it winds as this angle changes.
double springLegAngle(const Pose& pose) {
  return angleOf(pose.roller - pose.rockerRollerAxle) - pose.rockerAngle;
}

// The loads on the intermediate roller and the rocker that balance a valve-end load, a force
// on the roller from its spring (the rocker feels the opposite one through the roller's
// centre) and the roller's mass times its acceleration. The rocker itself is massless: its
// inertia is counted at the valve.
struct Balance {
  double cam = 0.0, guide = 0.0, rollers = 0.0;
};
Balance balance(const Pose& pose, double controlPieceAngle, double valveLoad, Point springForce,
                Point rollerInertia) {
  const Point rollerLine = unit(pose.rockerRollerAxle - pose.roller);
  const double valveMoment = valveLoad * cross(pose.screwLowerEnd - kRockerEye, Point{0.0, -1.0});
  const double springMoment = cross(pose.roller - kRockerEye, springForce * -1.0);
  Balance b;
  b.rollers = -(valveMoment + springMoment) / cross(pose.rockerRollerAxle - kRockerEye, rollerLine);
  // Cam and guide carry what the roller's mass needs beyond the rocker roller and the spring.
  const Point camNormal = camContactNormal(pose.roller, pose.camAngle);
  const Point guideNormal = unit(guidePathCentre(controlPieceAngle) - pose.roller);
  const Point rest = rollerInertia + rollerLine * b.rollers - springForce;
  const double det = cross(camNormal, guideNormal);
  b.cam = cross(rest, guideNormal) / det;
  b.guide = cross(camNormal, rest) / det;
  return b;
}

}  // namespace

double TrainInputs::valveSideMassG() const {
  return valveMassG + retainerMassG + springMassG / 3.0 + rockerMassAtValveG;
}

double TrainInputs::valveSideMassKg() const { return valveSideMassG() / kGramsPerKilogram; }

double SplitLoad::at(double engineRpm) const {
  const double s = engineRpm / kSpeedUnitRpm;
  return still + perSpeed2 * s * s;
}

double vanishingSpeed(const SplitLoad& load) {
  if (!(load.still > 0.0)) return 0.0;
  if (!(load.perSpeed2 < 0.0)) return kInfinity;
  return kSpeedUnitRpm * std::sqrt(load.still / -load.perSpeed2);
}

Lowest lowestOver(const std::function<double(double)>& f, double from, double to, double stepDegrees) {
  const int steps = std::max(1, int(std::ceil((to - from) / stepDegrees - 1e-9)));
  const double step = (to - from) / steps;
  Lowest best{f(from), from};
  int bestIndex = 0;
  for (int i = 1; i <= steps; ++i) {
    const double a = from + i * step;
    const double v = f(a);
    if (v < best.value) {
      best = {v, a};
      bestIndex = i;
    }
  }
  if (!std::isfinite(best.value)) return best;
  // Golden-section search between the neighbouring samples.
  double low = from + std::max(0, bestIndex - 1) * step;
  double high = from + std::min(steps, bestIndex + 1) * step;
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  double x1 = high - g * (high - low), x2 = low + g * (high - low);
  double f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < 60 && high - low > 1e-10; ++i) {
    if (f1 < f2) {
      high = x2;
      x2 = x1;
      f2 = f1;
      x1 = high - g * (high - low);
      f1 = f(x1);
    } else {
      low = x1;
      x1 = x2;
      f1 = f2;
      x2 = low + g * (high - low);
      f2 = f(x2);
    }
  }
  const double mid = 0.5 * (low + high);
  const double v = f(mid);
  if (v < best.value) best = {v, mid};
  return best;
}

const char* contactName(Contact contact) {
  switch (contact) {
    case Contact::Valve:
      return "valve";
    case Contact::Cam:
      return "cam";
    case Contact::Guide:
      return "guide face";
    case Contact::Rollers:
      return "rollers";
  }
  return "";
}

const SplitLoad& DynamicPoint::splitLoad(Contact contact) const {
  switch (contact) {
    case Contact::Cam:
      return camLoad;
    case Contact::Guide:
      return guideLoad;
    case Contact::Rollers:
      return rollerLoad;
    case Contact::Valve:
      break;
  }
  return valveLoad;
}

double DynamicPoint::load(Contact contact, double engineRpm) const {
  return splitLoad(contact).at(engineRpm);
}

double DynamicPoint::torqueNm(double engineRpm) const {
  return camTorque.at(engineRpm) + frictionTorque.at(engineRpm);
}

double DynamicPoint::springMargin(double engineRpm) const {
  return springForceN > 0.0 ? valveLoad.at(engineRpm) / springForceN : 0.0;
}

TrainDynamics::TrainDynamics(double controlPieceAngle, const TrainInputs& inputs)
    : TrainDynamics(ValveMotion(controlPieceAngle), inputs) {}

TrainDynamics::TrainDynamics(ValveMotion motion, const TrainInputs& inputs)
    : controlPieceAngle_(motion.controlPieceAngle()), inputs_(inputs), motion_(std::move(motion)) {
  const Pose rest = solvePose(motion_.closes() + 90.0, controlPieceAngle_);
  springLegRestAngle_ = springLegAngle(rest);
  const Pose peak = solvePose(motion_.peakAngle(), controlPieceAngle_);
  springWindSign_ = signedDegrees(springLegAngle(peak) - springLegRestAngle_) < 0.0 ? -1.0 : 1.0;
}

double TrainDynamics::camRadiansPerSecond(double engineRpm) const {
  return PhysicalScale{inputs_.millimetresPerPixel, engineRpm}.camDegreesPerSecond() * kRadiansPerDegree;
}

DynamicPoint TrainDynamics::at(double camAngle) const { return at(motion_.trainAt(camAngle)); }

DynamicPoint TrainDynamics::at(const TrainMotion& m) const {
  const Pose& pose = m.pose;
  const double mmPerPx = inputs_.millimetresPerPixel;
  const PhysicalScale unitSpeed{mmPerPx, kSpeedUnitRpm};

  DynamicPoint p;
  p.camAngle = pose.camAngle;
  p.liftMm = m.lift * mmPerPx;
  p.springForceN = inputs_.springPreloadN + inputs_.springRateNPerMm * p.liftMm;

  // The small spring: wound by the leg's turn against the rocker, it pushes the roller's
  // centre across the leg, back the way the opening stroke wound it.
  const double legMm = length(pose.roller - pose.rockerRollerAxle) * mmPerPx;
  const double legTurn = signedDegrees(springLegAngle(pose) - springLegRestAngle_) * kRadiansPerDegree;
  p.rollerSpringWindMm = springWindSign_ * legTurn * legMm;
  const double springPush =
      inputs_.rollerSpringPreloadN + inputs_.rollerSpringRateNPerMm * p.rollerSpringWindMm;
  const Point windDirection =
      direction(angleOf(pose.roller - pose.rockerRollerAxle) + 90.0) * springWindSign_;
  p.rollerSpringForce = windDirection * -springPush;

  const double valveInertia =
      inputs_.valveSideMassKg() * unitSpeed.accelerationMetresPerSecond2(m.acceleration);
  p.rollerAccelerationPerSpeed2 = {unitSpeed.accelerationMetresPerSecond2(m.rollerAcceleration.x),
                                   unitSpeed.accelerationMetresPerSecond2(m.rollerAcceleration.y)};
  const Point rollerInertia = p.rollerAccelerationPerSpeed2 * (inputs_.rollerMassG / kGramsPerKilogram);

  const Balance still = balance(pose, controlPieceAngle_, p.springForceN, p.rollerSpringForce, {});
  const Balance moving = balance(pose, controlPieceAngle_, valveInertia, {}, rollerInertia);
  p.valveLoad = {p.springForceN, valveInertia};
  p.camLoad = {still.cam, moving.cam};
  p.guideLoad = {still.guide, moving.guide};
  p.rollerLoad = {still.rollers, moving.rollers};

  // Torque: the cam load's moment about the camshaft, and the friction force's, whose arm
  // is the contact point's distance along the normal.
  const Point camNormal = camContactNormal(pose.roller, pose.camAngle);
  const Point fromAxis = pose.roller - kCamAxis;
  const double torqueArmMm = cross(fromAxis, camNormal) * mmPerPx / kMillimetresPerMetre;
  const double frictionArmMm =
      std::abs(dot(fromAxis - camNormal * kRollerRadius, camNormal)) * mmPerPx / kMillimetresPerMetre;
  p.camTorque = {p.camLoad.still * torqueArmMm, p.camLoad.perSpeed2 * torqueArmMm};
  const double mu = inputs_.frictionCoefficient;
  p.frictionTorque = {mu * p.camLoad.still * frictionArmMm, mu * p.camLoad.perSpeed2 * frictionArmMm};

  // The cam's outline where it touches the roller, in the cam's own frame.
  const double fromNose = angleOf(rotateAbout(pose.roller, kCamAxis, -pose.camAngle) - kCamAxis);
  p.camContactRadiusMm = effectiveRadius(kRollerRadius, camOutlineRadiusOfCurvature(fromNose)) * mmPerPx;
  return p;
}

ContactStresses TrainDynamics::stressesAt(const DynamicPoint& point, double engineRpm) const {
  const double mmPerPx = inputs_.millimetresPerPixel;
  const double width = inputs_.rollerWidthMm;
  // The guide face is concave: it lies one roller radius outside the path of the centre.
  const double rollersRadius = effectiveRadius(kRollerRadius, kRockerRollerRadius) * mmPerPx;
  const double guideRadius = effectiveRadius(kRollerRadius, -(kGuidePathRadius + kRollerRadius)) * mmPerPx;
  return {lineContactPressure(point.camLoad.at(engineRpm), point.camContactRadiusMm, width, inputs_.material),
          lineContactPressure(point.rollerLoad.at(engineRpm), rollersRadius, width, inputs_.material),
          lineContactPressure(point.guideLoad.at(engineRpm), guideRadius, width, inputs_.material)};
}

ContactStresses TrainDynamics::peakStresses(double engineRpm) const {
  ContactStresses peak;
  const int samples = int(std::lround(360.0 / kScanStep));
  for (int i = 0; i < samples; ++i) {
    const ContactStresses s = stressesAt(at(i * kScanStep), engineRpm);
    peak.camMPa = std::max(peak.camMPa, s.camMPa);
    peak.rollersMPa = std::max(peak.rollersMPa, s.rollersMPa);
    peak.guideMPa = std::max(peak.guideMPa, s.guideMPa);
  }
  return peak;
}

std::vector<DynamicPoint> TrainDynamics::cycle(int perDegree) const {
  std::vector<DynamicPoint> points;
  points.reserve(size_t(360 * perDegree));
  for (int i = 0; i < 360 * perDegree; ++i) points.push_back(at(double(i) / perDegree));
  return points;
}

namespace {

constexpr Contact kContacts[] = {Contact::Valve, Contact::Cam, Contact::Guide, Contact::Rollers};

}  // namespace

TrainDynamics::Float TrainDynamics::floatSpeed() const {
  // Over the open event; at rest nothing moves, so nothing there depends on the speed.
  double from = motion_.opens();
  double to = motion_.closes();
  if (to <= from) to += 360.0;
  // One scan serves every contact; each is then refined next to its own lowest sample.
  const int steps = std::max(1, int(std::ceil((to - from) / kScanStep)));
  const double step = (to - from) / steps;
  std::vector<DynamicPoint> scan;
  scan.reserve(size_t(steps + 1));
  for (int i = 0; i <= steps; ++i) scan.push_back(at(from + i * step));
  Float result{kInfinity, Contact::Valve, motion_.peakAngle()};
  for (const Contact contact : kContacts) {
    size_t best = 0;
    for (size_t i = 1; i < scan.size(); ++i)
      if (vanishingSpeed(scan[i].splitLoad(contact)) < vanishingSpeed(scan[best].splitLoad(contact)))
        best = i;
    if (!std::isfinite(vanishingSpeed(scan[best].splitLoad(contact)))) continue;
    const double near = from + double(best) * step;
    const Lowest lowest = lowestOver([&](double a) { return vanishingSpeed(at(a).splitLoad(contact)); },
                                     std::max(from, near - step), std::min(to, near + step), step);
    if (lowest.value < result.engineRpm) result = {lowest.value, contact, wrapDegrees(lowest.camAngle)};
  }
  return result;
}

double TrainDynamics::preloadForFloatSpeed(double engineRpm) const {
  // Every load is linear in the preload: a load L0 + P × dL/dP must stay positive.
  TrainInputs without = inputs_;
  without.springPreloadN = 0.0;
  TrainInputs unitPreload = inputs_;
  unitPreload.springPreloadN = 1.0;
  const TrainDynamics none(motion_, without);
  const TrainDynamics one(motion_, unitPreload);
  double from = motion_.opens();
  double to = motion_.closes();
  if (to <= from) to += 360.0;
  double needed = 0.0;
  for (const Contact contact : kContacts) {
    const auto shortfall = [&](double a) {
      const double base = none.at(a).load(contact, engineRpm);
      const double perNewton = one.at(a).load(contact, engineRpm) - base;
      // Minus the preload needed here; a load the preload does not help is left out.
      return perNewton > 0.0 ? base / perNewton : kInfinity;
    };
    needed = std::max(needed, -lowestOver(shortfall, from, to, kScanStep).value);
  }
  return needed;
}

Lowest TrainDynamics::smallestSpringMargin(double engineRpm) const {
  return lowestOver([&](double a) { return at(a).springMargin(engineRpm); }, 0.0, 360.0, kScanStep);
}

TrainDynamics::Torque TrainDynamics::torque(double engineRpm) const {
  Torque t;
  const int samples = int(std::lround(360.0 / kScanStep));
  double sum = 0.0;
  t.peakNm = -kInfinity;
  for (int i = 0; i < samples; ++i) {
    const double a = i * kScanStep;
    const double value = at(a).torqueNm(engineRpm);
    sum += value;
    if (value > t.peakNm) {
      t.peakNm = value;
      t.peakAngle = a;
    }
  }
  t.meanNm = sum / samples;
  t.powerW = t.meanNm * camRadiansPerSecond(engineRpm);
  return t;
}

}  // namespace velmirun::mechanism
