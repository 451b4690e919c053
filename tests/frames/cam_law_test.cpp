// The smooth cam: continuous motion at every lift setting, loads that balance and agree
// with the work the cam does, a roller resting on the base circle, and physical units.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/forces.h"
#include "model/lift_setting.h"
#include "model/mechanism.h"
#include "model/units.h"
#include "model/valve_motion.h"

namespace velmirun::mechanism {
namespace {

// Largest jump between samples 0.001° apart, as a fraction of the quantity's peak. Measured
// on a 0.01° scan of the three levels: at most 7.5e-5 for velocity and 1.6e-4 for
// acceleration (the steepest slope times 0.001°); the old cam's strike at opening was 0.49
// of the peak velocity and its flank-to-nose step 0.71 of the peak acceleration.
constexpr double kLargestJumpFraction = 1e-3;
constexpr double kPairGap = 0.001;  // degrees

TEST(Continuity, VelocityAndAccelerationHaveNoJumpsAtAnySetting) {
  for (int tenth = 0; tenth <= 20; ++tenth) {
    const double setting = tenth / 10.0;
    SCOPED_TRACE("setting " + std::to_string(setting));
    const ValveMotion motion(controlPieceAngleForSetting(setting));
    // Pairs round the revolution, and pairs straddling opening, closing and the peak,
    // where a step would hide between ordinary samples.
    std::vector<double> starts;
    for (double a = 0.0; a < 360.0; a += 0.5) starts.push_back(a);
    for (const double e : {motion.opens(), motion.closes(), motion.peakAngle()})
      starts.push_back(e - kPairGap / 2);
    std::vector<std::pair<MotionPoint, MotionPoint>> pairs;
    double peakVelocity = 0.0, peakAcceleration = 0.0, peakJerk = 0.0;
    for (const double a : starts) {
      pairs.push_back({motion.at(a), motion.at(a + kPairGap)});
      peakVelocity = std::max(peakVelocity, std::abs(pairs.back().first.velocity));
      peakAcceleration = std::max(peakAcceleration, std::abs(pairs.back().first.acceleration));
      peakJerk = std::max(peakJerk, std::abs(pairs.back().first.jerk));
    }
    ASSERT_GT(peakVelocity, 0.0);
    for (const auto& [before, after] : pairs) {
      SCOPED_TRACE("cam " + std::to_string(before.camAngle));
      EXPECT_LE(std::abs(after.velocity - before.velocity), kLargestJumpFraction * peakVelocity);
      EXPECT_LE(std::abs(after.acceleration - before.acceleration), kLargestJumpFraction * peakAcceleration);
      // Finite jerk, and no step in it either: the law is smooth to the jerk.
      EXPECT_TRUE(std::isfinite(before.jerk));
      EXPECT_LE(std::abs(after.jerk - before.jerk), 0.02 * peakJerk);
    }
    // No lash: the valve leaves its seat and comes back to it at rest.
    EXPECT_NEAR(motion.at(motion.opens()).velocity, 0.0, 1e-6);
    EXPECT_NEAR(motion.at(motion.closes() - 1e-9).velocity, 0.0, 1e-6);
  }
}

TEST(Continuity, AccelerationIsAShortPositivePulseThenALongerNegativeRegion) {
  const ValveMotion motion(controlPieceAngleForLevel(2));
  double positive = 0.0, negative = 0.0;
  for (double a = motion.opens(); a < motion.peakAngle(); a += 0.05)
    (motion.at(a).acceleration > 0.0 ? positive : negative) += 0.05;
  EXPECT_GT(negative, 1.2 * positive);
  EXPECT_GT(positive, 0.0);
}

TEST(NoLash, RollerAtRestTouchesTheBaseCircle) {
  for (const double nose : {0.0, 250.0, 300.0, 350.0})
    EXPECT_NEAR(camSignedDistance(kRollerRest, nose), kRollerRadius, 1e-9) << nose;
}

TEST(CamOutline, DrawnOutlineLiesOnTheProfileAndIsConvexAtTheNose) {
  for (const double nose : {0.0, 138.0}) {
    for (const Point& p : camOutline(nose, 720)) EXPECT_NEAR(camSignedDistance(p, nose), 0.0, 1e-9);
  }
  const double smallest = smallestCamRadiusOfCurvature();
  EXPECT_GT(smallest, 0.0);
  EXPECT_LE(smallest, kCamBaseRadius);
  // The flanks bend inward only gently, far flatter than the roller.
  EXPECT_TRUE(smallestConcaveCamRadius() == 0.0 || smallestConcaveCamRadius() > 4.0 * kRollerRadius);
}

TEST(Durations, CrossingsOfALiftThresholdLieInsideTheEventAndHoldTheThreshold) {
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const ValveMotion motion(controlPieceAngleForLevel(level));
    const double threshold = 0.25 * motion.peakLift();
    const ValveMotion::Crossings crossings = motion.durationAbove(threshold);
    EXPECT_NEAR(motion.lift(crossings.opens), threshold, 1e-9);
    EXPECT_NEAR(motion.lift(crossings.closes), threshold, 1e-9);
    EXPECT_GT(crossings.opens, motion.opens());
    EXPECT_LT(crossings.opens, motion.peakAngle());
    EXPECT_GT(crossings.closes, motion.peakAngle());
    EXPECT_LT(crossings.closes, motion.closes());
    // At zero lift the crossings are the opening and closing, but for the first 1e-9 px of
    // lift (about 0.09° where the law starts as u⁴) that the rocker's contact tolerance
    // swallows; above the peak there are none.
    const ValveMotion::Crossings atSeat = motion.durationAbove(0.0);
    EXPECT_NEAR(atSeat.opens, motion.opens(), 0.15);
    EXPECT_NEAR(atSeat.closes, motion.closes(), 0.15);
    const ValveMotion::Crossings never = motion.durationAbove(motion.peakLift() + 1.0);
    EXPECT_EQ(never.opens, motion.peakAngle());
    EXPECT_EQ(never.closes, motion.peakAngle());
  }
}

class VirtualWork : public ::testing::TestWithParam<double> {};

TEST_P(VirtualWork, CamTorqueTimesTurnEqualsValveForceTimesLift) {
  const double controlPiece = controlPieceAngleForSetting(GetParam());
  const ValveMotion motion(controlPiece);
  const double half = 1e-3;  // degrees
  const double turn = 2.0 * half * std::numbers::pi / 180.0;
  for (double a = motion.opens() + 2.0; a < motion.closes() - 2.0; a += 7.3) {
    const ForcePoint f = forcesAt(controlPiece, a);
    const double work = motion.lift(a + half) - motion.lift(a - half);
    EXPECT_NEAR(f.camTorque * turn, work, 1e-6 * std::abs(work)) << a;
  }
  // At rest the base circle pushes through the axis: no torque.
  EXPECT_NEAR(forcesAt(controlPiece, motion.closes() + 30.0).camTorque, 0.0, 1e-9);
}

TEST_P(VirtualWork, LoadsOnEachBodyBalance) {
  const double controlPiece = controlPieceAngleForSetting(GetParam());
  for (double a = 40.0; a < 230.0; a += 9.1) {
    SCOPED_TRACE("cam " + std::to_string(a));
    const ForcePoint f = forcesAt(controlPiece, a);
    const Pose pose = solvePose(a, controlPiece);
    // Intermediate roller: cam, guide and rocker roller loads sum to nothing.
    const Point sum = f.onRollerFromCam + f.onRollerFromGuide + f.onRollerFromRocker;
    EXPECT_NEAR(sum.x, 0.0, 1e-12);
    EXPECT_NEAR(sum.y, 0.0, 1e-12);
    EXPECT_NEAR(length(f.onRollerFromRocker), std::abs(f.rollerLoad), 1e-12);
    // Rocker: the roller load (the reaction to the rocker's push on the roller) and the unit
    // valve force on the screw end have no moment about the eye together.
    const double moment = cross(pose.rockerRollerAxle - kRockerEye, f.onRollerFromRocker * -1.0) +
                          cross(pose.screwLowerEnd - kRockerEye, Point{0.0, -1.0});
    EXPECT_NEAR(moment, 0.0, 1e-9);
    // Parts press, they never pull; the pressure angle is an angle between directions.
    EXPECT_GT(f.camLoad, 0.0);
    EXPECT_GT(f.rollerLoad, 0.0);
    EXPECT_GE(f.pressureAngle, 0.0);
    EXPECT_LT(f.pressureAngle, 90.0);
  }
}

INSTANTIATE_TEST_SUITE_P(LiftSettings, VirtualWork, ::testing::Values(0.0, 0.5, 1.0, 1.5, 2.0));

TEST(Units, ScaleAndSpeedInValuesOut) {
  enum Quantity { lift, velocityMm, velocityMs, accelerationMm, accelerationMs, jerkMm, jerkMs };
  const struct {
    double millimetresPerPixel, engineRpm;
    Quantity quantity;
    double model, expected;
  } cases[] = {
      // 3000 rpm engine: camshaft 1500 rpm = 9000 cam degrees per second.
      {0.2, 3000.0, lift, 45.0, 9.0},
      {0.2, 3000.0, velocityMm, 1.0, 0.2},
      {0.2, 3000.0, velocityMs, 1.0, 1.8},
      {0.2, 3000.0, accelerationMm, 0.01, 0.002},
      {0.2, 3000.0, accelerationMs, 0.01, 162.0},
      {0.2, 3000.0, jerkMm, 1e-4, 2e-5},
      {0.2, 3000.0, jerkMs, 1e-4, 14580.0},
      // Twice the speed: m/s doubles, m/s² quadruples, m/s³ grows eightfold.
      {0.2, 6000.0, velocityMs, 1.0, 3.6},
      {0.2, 6000.0, accelerationMs, 0.01, 648.0},
      {0.2, 6000.0, jerkMs, 1e-4, 116640.0},
      // A finer scale: everything in proportion; per-degree values ignore the speed.
      {0.1, 6000.0, velocityMm, -1.5, -0.15},
      {0.1, 6000.0, accelerationMs, -0.05, -1620.0},
  };
  for (const auto& c : cases) {
    const PhysicalScale scale{c.millimetresPerPixel, c.engineRpm};
    const double values[] = {scale.liftMm(c.model),
                             scale.velocityMmPerDegree(c.model),
                             scale.velocityMetresPerSecond(c.model),
                             scale.accelerationMmPerDegree2(c.model),
                             scale.accelerationMetresPerSecond2(c.model),
                             scale.jerkMmPerDegree3(c.model),
                             scale.jerkMetresPerSecond3(c.model)};
    EXPECT_NEAR(values[c.quantity], c.expected, 1e-9 * std::max(1.0, std::abs(c.expected)))
        << "scale " << c.millimetresPerPixel << " rpm " << c.engineRpm << " quantity " << c.quantity;
  }
  EXPECT_DOUBLE_EQ((PhysicalScale{0.2, 3000.0}.camshaftRpm()), 1500.0);
  EXPECT_DOUBLE_EQ(crankDegrees(90.0), 180.0);
  // The default scale puts the largest lift near 10 mm.
  const PhysicalScale standard = defaultPhysicalScale();
  EXPECT_EQ(standard.engineRpm, 3000.0);
  EXPECT_NEAR(standard.liftMm(ValveMotion(controlPieceAngleForLevel(2)).peakLift()), 10.0, 0.1);
}

}  // namespace
}  // namespace velmirun::mechanism
