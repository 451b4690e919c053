// The valve train in motion: the loads balance each body with its mass times its
// acceleration, the cam's torque does the work the springs store and the masses take, the
// float speed and the Hertz stresses agree with cases worked by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "model/dynamics.h"
#include "model/hertz.h"
#include "model/lift_setting.h"
#include "model/mechanism.h"

namespace velmirun::mechanism {
namespace {

constexpr double kPi = std::numbers::pi;

// A train with neither friction nor the small spring, so the cam's work is the valve
// spring's and the masses' alone.
TrainInputs plainTrain() {
  TrainInputs inputs;
  inputs.frictionCoefficient = 0.0;
  inputs.rollerSpringPreloadN = 0.0;
  inputs.rollerSpringRateNPerMm = 0.0;
  return inputs;
}

// The camshaft's speed in cam degrees per second at an engine speed.
double camDegreesPerSecond(double engineRpm) { return PhysicalScale{1.0, engineRpm}.camDegreesPerSecond(); }

// Composite Simpson's rule for ∫ f over [a, b] in cam radians, the angles in degrees.
template <class F>
double integralOverRadians(F f, double a, double b, int intervals) {
  const double h = (b - a) / intervals;
  double sum = f(a) + f(b);
  for (int i = 1; i < intervals; ++i) sum += (i % 2 ? 4.0 : 2.0) * f(a + i * h);
  return sum * h / 3.0 * kPi / 180.0;
}

TEST(Hertz, LineContactWorkedByHand) {
  // Steel on steel: E* = 210000 / (2 × 0.91) = 115385 MPa. F = 1000 N, R = 4.22 mm,
  // w = 10 mm: p = sqrt(1000 × 115385 / (π × 4.22 × 10)) = 932.9 MPa. Four times the load
  // doubles the pressure; no load, or a pull, gives none.
  const struct {
    double load, radius, width, pressure;
  } cases[] = {{1000.0, 4.22, 10.0, 932.9},
               {4000.0, 4.22, 10.0, 1865.8},
               {1000.0, 4.22, 40.0, 466.5},
               {0.0, 4.22, 10.0, 0.0},
               {-50.0, 4.22, 10.0, 0.0}};
  for (const auto& c : cases)
    EXPECT_NEAR(lineContactPressure(c.load, c.radius, c.width, Material{}), c.pressure, 0.1) << c.load;
  // The two rollers at the default scale are the pair of the worked case.
  EXPECT_NEAR(effectiveRadius(kRollerRadius, kRockerRollerRadius) * kDefaultMillimetresPerPixel, 4.22, 0.005);
  // A concave partner widens the contact: 10 mm in a 30 mm hollow acts as 15 mm.
  EXPECT_NEAR(effectiveRadius(10.0, -30.0), 15.0, 1e-12);
}

TEST(FloatSpeed, CycloidalRiseOnADirectFollowerMatchesItsClosedForm) {
  // Lift h (1/β θ − sin(2πθ/β)/2π) over β: the acceleration h 2π/β² sin(2πθ/β) per rad² is
  // most negative, −2πh/β², at 3β/4. With no spring rate the valve force F0 + M a ω² reaches
  // zero there first, at ω² = F0 β² / (2π h M).
  const double h = 0.009, beta = 140.0 * kPi / 180.0, preload = 220.0, mass = 0.089;
  const double unitSpeed = camDegreesPerSecond(kSpeedUnitRpm) * kPi / 180.0;
  const auto load = [&](double degrees) {
    const double theta = degrees * kPi / 180.0;
    const double acceleration = h * 2.0 * kPi / (beta * beta) * std::sin(2.0 * kPi * theta / beta);
    return SplitLoad{preload, mass * acceleration * unitSpeed * unitSpeed};
  };
  const Lowest lowest = lowestOver([&](double a) { return vanishingSpeed(load(a)); }, 0.0, 140.0, 1.0);
  const double omega = std::sqrt(preload * beta * beta / (2.0 * kPi * h * mass));
  const double engineRpm = omega / unitSpeed * kSpeedUnitRpm;
  EXPECT_NEAR(lowest.value, engineRpm, 1e-9 * engineRpm);
  EXPECT_NEAR(lowest.camAngle, 105.0, 1e-3);
  // A load that grows with speed never vanishes; one that starts at zero already has.
  EXPECT_TRUE(std::isinf(vanishingSpeed({100.0, 2.0})));
  EXPECT_EQ(vanishingSpeed({0.0, -2.0}), 0.0);
}

class TrainAtLevel : public ::testing::TestWithParam<double> {};

TEST_P(TrainAtLevel, RollerLoadsSumToItsMassTimesItsAcceleration) {
  const double controlPiece = controlPieceAngleForSetting(GetParam());
  const TrainInputs inputs;
  const TrainDynamics train(controlPiece, inputs);
  const double mmPerPx = inputs.millimetresPerPixel;
  for (double a = train.motion().opens() + 1.0; a < train.motion().closes() - 1.0; a += 11.3) {
    SCOPED_TRACE("cam " + std::to_string(a));
    const DynamicPoint p = train.at(a);
    const Pose pose = solvePose(a, controlPiece);
    // The roller centre's acceleration by differences of our own, 0.02° apart.
    const double step = 0.02;
    const Point bend = (solvePose(a + step, controlPiece).roller - pose.roller * 2.0 +
                        solvePose(a - step, controlPiece).roller) *
                       (1.0 / (step * step));
    for (const double rpm : {kIdleEngineRpm, 3000.0, kRatedEngineRpm, kHighestEngineRpm}) {
      const double w = camDegreesPerSecond(rpm);
      const Point massTimesAcceleration = bend * (mmPerPx / 1000.0 * w * w * inputs.rollerMassG / 1000.0);
      const Point sum = camContactNormal(pose.roller, a) * p.camLoad.at(rpm) +
                        unit(guidePathCentre(controlPiece) - pose.roller) * p.guideLoad.at(rpm) -
                        unit(pose.rockerRollerAxle - pose.roller) * p.rollerLoad.at(rpm) +
                        p.rollerSpringForce;
      const double scale =
          std::abs(p.camLoad.at(rpm)) + std::abs(p.guideLoad.at(rpm)) + std::abs(p.rollerLoad.at(rpm));
      EXPECT_NEAR(sum.x, massTimesAcceleration.x, 1e-6 * scale) << rpm;
      EXPECT_NEAR(sum.y, massTimesAcceleration.y, 1e-6 * scale) << rpm;
    }
  }
}

TEST_P(TrainAtLevel, CamTorqueDoesTheWorkOfTheValveLoadAndTheRollersMass) {
  // Virtual work: T dθ = F dL + m a · dP, with the lift and the roller's path differenced
  // here, 0.001° either side.
  const double controlPiece = controlPieceAngleForSetting(GetParam());
  const TrainInputs inputs = plainTrain();
  const TrainDynamics train(controlPiece, inputs);
  const double mmPerPx = inputs.millimetresPerPixel;
  const double half = 1e-3;
  const double turn = 2.0 * half * kPi / 180.0;  // radians
  for (double a = train.motion().opens() + 1.0; a < train.motion().closes() - 1.0; a += 7.3) {
    SCOPED_TRACE("cam " + std::to_string(a));
    const DynamicPoint p = train.at(a);
    const Pose before = solvePose(a - half, controlPiece), after = solvePose(a + half, controlPiece);
    const double liftRate = (after.screwDrop() - before.screwDrop()) * mmPerPx / 1000.0 / turn;  // m/rad
    const Point pathRate = (after.roller - before.roller) * (mmPerPx / 1000.0 / turn);
    for (const double rpm : {kIdleEngineRpm, 6000.0, kHighestEngineRpm}) {
      const double s = rpm / kSpeedUnitRpm;
      const Point rollerInertia = p.rollerAccelerationPerSpeed2 * (s * s * inputs.rollerMassG / 1000.0);
      const double work = p.valveLoad.at(rpm) * liftRate + dot(rollerInertia, pathRate);
      EXPECT_NEAR(p.camTorque.at(rpm), work, 1e-4 * std::abs(p.camTorque.at(rpm)) + 1e-9) << rpm;
    }
  }
}

TEST_P(TrainAtLevel, TorqueOverTheOpeningStoresTheSpringsEnergyAndACycleGivesItBack) {
  const double controlPiece = controlPieceAngleForSetting(GetParam());
  // The valve spring alone: F0 L + k L²/2 over the opening, whatever the speed, since the
  // masses start and end it at rest.
  TrainInputs inputs = plainTrain();
  const TrainDynamics plain(controlPiece, inputs);
  const ValveMotion& motion = plain.motion();
  const double peakMm = motion.peakLift() * inputs.millimetresPerPixel;
  const double stored =
      (inputs.springPreloadN * peakMm + 0.5 * inputs.springRateNPerMm * peakMm * peakMm) / 1000.0;
  const double opens = motion.opens(), peak = motion.peakAngle();
  for (const double rpm : {kIdleEngineRpm, 6000.0}) {
    const double work =
        integralOverRadians([&](double a) { return plain.at(a).torqueNm(rpm); }, opens, peak, 400);
    EXPECT_NEAR(work, stored, 2e-4 * stored) << rpm;
  }
  // With the small spring, its energy as well: F0s w + k w²/2 at the peak's wind w.
  const TrainInputs defaults;
  inputs.rollerSpringPreloadN = defaults.rollerSpringPreloadN;
  inputs.rollerSpringRateNPerMm = defaults.rollerSpringRateNPerMm;
  const TrainDynamics sprung(controlPiece, inputs);
  const double wind = sprung.at(peak).rollerSpringWindMm;
  const double smallStored =
      (inputs.rollerSpringPreloadN * wind + 0.5 * inputs.rollerSpringRateNPerMm * wind * wind) / 1000.0;
  EXPECT_GT(wind, 0.0);
  const double work =
      integralOverRadians([&](double a) { return sprung.at(a).torqueNm(kIdleEngineRpm); }, opens, peak, 400);
  EXPECT_NEAR(work, stored + smallStored, 2e-4 * (stored + smallStored));
  // Frictionless, a whole revolution gives back all it took; friction makes the mean a drag.
  const TrainDynamics::Torque cycle = sprung.torque(6000.0);
  EXPECT_NEAR(cycle.meanNm, 0.0, 1e-6 * cycle.peakNm);
  EXPECT_NEAR(cycle.powerW, 0.0, 1e-6 * cycle.peakNm * sprung.camRadiansPerSecond(6000.0));
  const TrainDynamics::Torque withFriction = TrainDynamics(controlPiece).torque(6000.0);
  EXPECT_GT(withFriction.meanNm, 0.0);
  EXPECT_NEAR(withFriction.powerW, withFriction.meanNm * 6000.0 / 2.0 * 2.0 * kPi / 60.0, 1e-12);
}

TEST_P(TrainAtLevel, SpeedPartsAreTheMassesAndTheStillPartsTheSprings) {
  const double controlPiece = controlPieceAngleForSetting(GetParam());
  const TrainInputs defaults;
  TrainInputs massless = defaults, heavier = defaults;
  massless.valveMassG = massless.retainerMassG = massless.springMassG = 0.0;
  massless.rockerMassAtValveG = massless.rollerMassG = 0.0;
  heavier.valveMassG *= 3.0;
  heavier.retainerMassG *= 3.0;
  heavier.springMassG *= 3.0;
  heavier.rockerMassAtValveG *= 3.0;
  heavier.rollerMassG *= 3.0;
  const TrainDynamics train(controlPiece), none(controlPiece, massless), heavy(controlPiece, heavier);
  for (double a = 60.0; a < 220.0; a += 13.7) {
    SCOPED_TRACE("cam " + std::to_string(a));
    const DynamicPoint p = train.at(a), q = none.at(a), r = heavy.at(a);
    for (const Contact c : {Contact::Valve, Contact::Cam, Contact::Guide, Contact::Rollers}) {
      // Massless, the load is the same at every speed and equals the still part.
      EXPECT_NEAR(q.load(c, kHighestEngineRpm), p.load(c, 0.0), 1e-9 * std::abs(p.load(c, 0.0)))
          << contactName(c);
      // Three times the masses, three times the speed part: the same as √3 times the speed.
      const double fast = 5000.0;
      EXPECT_NEAR(r.load(c, fast), p.load(c, fast * std::sqrt(3.0)), 1e-9 * std::abs(p.load(c, 0.0)) + 1e-9)
          << contactName(c);
    }
  }
}

TEST_P(TrainAtLevel, FloatSpeedIsWhereALoadFirstVanishesAndThePreloadForItIsTheSpringsOwn) {
  const double controlPiece = controlPieceAngleForSetting(GetParam());
  const TrainDynamics train(controlPiece);
  const TrainDynamics::Float f = train.floatSpeed();
  ASSERT_TRUE(std::isfinite(f.engineRpm));
  EXPECT_GT(f.engineRpm, 3000.0);
  EXPECT_NEAR(train.at(f.camAngle).load(f.contact, f.engineRpm), 0.0, 1e-6);
  // Just below it every contact holds over the whole revolution.
  for (double a = 0.0; a < 360.0; a += 0.5)
    for (const Contact c : {Contact::Valve, Contact::Cam, Contact::Guide, Contact::Rollers})
      ASSERT_GT(train.at(a).load(c, 0.995 * f.engineRpm), 0.0) << a << " " << contactName(c);
  // The preload that keeps the train closed up to that speed is the one it has.
  EXPECT_NEAR(train.preloadForFloatSpeed(f.engineRpm), train.inputs().springPreloadN, 0.01);
  // And a train with the preload for a higher speed floats there.
  TrainInputs stronger;
  stronger.springPreloadN = train.preloadForFloatSpeed(f.engineRpm + 500.0);
  const double higher = TrainDynamics(controlPiece, stronger).floatSpeed().engineRpm;
  EXPECT_TRUE(higher >= f.engineRpm + 499.0) << higher;
}

INSTANTIATE_TEST_SUITE_P(Settings, TrainAtLevel, ::testing::Values(0.0, 1.0, 1.5, 2.0));

}  // namespace
}  // namespace velmirun::mechanism
