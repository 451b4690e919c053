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

// The valve's acceleration over the open span, every 0.1° from opening to closing, with the
// pieces a designer reads off it: how often it changes sign (leaving out the first and last
// degree, where the law starts from zero as u⁴), the deepest dip or bump that runs against
// the negative lobe's one fall and one rise, as a share of the lobe's depth, and the positive
// to negative peak ratio.
struct AccelerationShape {
  int signChanges = 0;
  double againstTheLobe = 0.0;
  double ratio = 0.0;
};

AccelerationShape accelerationShape(double setting) {
  const ValveMotion motion(controlPieceAngleForSetting(setting));
  std::vector<double> a;
  for (double angle = motion.opens() + 1.0; angle < motion.closes() - 1.0; angle += 0.1)
    a.push_back(motion.at(angle).acceleration);
  AccelerationShape shape;
  for (size_t i = 1; i < a.size(); ++i) shape.signChanges += (a[i] > 0.0) != (a[i - 1] > 0.0);
  const size_t deepest = size_t(std::min_element(a.begin(), a.end()) - a.begin());
  // Before the deepest point the lobe only falls, after it only rises: sum each run of
  // samples going the other way while negative.
  double run = 0.0, against = 0.0;
  for (size_t i = 1; i < a.size(); ++i) {
    const double step = i <= deepest ? a[i] - a[i - 1] : a[i - 1] - a[i];
    run = step > 0.0 && std::max(a[i], a[i - 1]) < 0.0 ? run + step : 0.0;
    against = std::max(against, run);
  }
  shape.againstTheLobe = against / -a[deepest];
  shape.ratio = *std::max_element(a.begin(), a.end()) / -a[deepest];
  return shape;
}

TEST(MotionLaw, AccelerationIsAPositivePulseOneBroadNegativeLobeAndAPositivePulseAtEverySetting) {
  // A lobe that dips twice needs a stiffer spring for the same margin: at every setting the
  // negative region falls to one deepest point and rises once. Where the lobe's floor is
  // nearly flat (settings 0 to 0.6) it may waver by less than 0.1% of its depth, far below
  // what a chart shows. The old law dipped three times.
  for (int tenth = 0; tenth <= 20; ++tenth) {
    const double setting = tenth / 10.0;
    SCOPED_TRACE("setting " + std::to_string(setting));
    const AccelerationShape shape = accelerationShape(setting);
    EXPECT_EQ(shape.signChanges, 2);
    EXPECT_LT(shape.againstTheLobe, 1e-3);
    // Valve cams carry about 2 to 3 times more positive than negative acceleration; this one
    // 2.3 at level 2 and up to 4.2 at the smallest settings, where the lobe is long and shallow.
    EXPECT_GE(shape.ratio, 1.8);
    EXPECT_LE(shape.ratio, 4.5);
  }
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

// Signed radius of the circle through three points, px: positive where the outline turns the
// way the whole outline does (convex), negative where it turns back (concave).
double circleRadius(Point a, Point b, Point c, double turn) {
  const double twiceArea = cross(b - a, c - a);
  return turn * length(b - a) * length(c - b) * length(a - c) / (2.0 * twiceArea);
}

TEST(CamOutline, RadiiOfCurvatureAgreeWithCirclesThroughNeighbouringOutlinePoints) {
  // 0.01° apart round the outline, drawn with the nose anywhere: the smallest circle on the
  // bulging side and on the hollow side, against the model's radii from the pitch curve's
  // derivatives. Points this close hold a circle's radius to a few parts in a million (their
  // rounding error grows with the radius, as the sagitta shrinks); the model's search steps
  // 0.0102°, so its smallest values agree to 1e-5 of the radius.
  const std::vector<Point> outline = camOutline(37.0, 36000);
  const size_t n = outline.size();
  const double turn = cross(outline[1] - outline[0], outline[2] - outline[1]) > 0.0 ? 1.0 : -1.0;
  double convex = 1e9, concave = 1e9;
  for (size_t i = 0; i < n; ++i) {
    const double r = circleRadius(outline[i], outline[(i + 1) % n], outline[(i + 2) % n], turn);
    if (r > 0.0) convex = std::min(convex, r);
    if (r < 0.0) concave = std::min(concave, -r);
  }
  EXPECT_NEAR(convex, smallestCamRadiusOfCurvature(), 1e-5 * convex);
  EXPECT_NEAR(concave, smallestConcaveCamRadius(), 1e-5 * concave);
  EXPECT_NEAR(smallestPitchRadiusOfCurvature(), convex + kRollerRadius, 1e-3);

  // At the default scale, the figures the chart, the table and the handout state: the
  // roller centre's path bends more gently than the roller, so the outline has no undercut;
  // a grinding wheel fits the flanks.
  const PhysicalScale scale = defaultPhysicalScale();
  EXPECT_NEAR(scale.liftMm(smallestCamRadiusOfCurvature()), 12.91, 0.005);
  EXPECT_NEAR(scale.liftMm(kRollerRadius), 9.81, 0.005);
  EXPECT_NEAR(scale.liftMm(smallestConcaveCamRadius()), 85.28, 0.05);
  EXPECT_GT(smallestPitchRadiusOfCurvature(), kRollerRadius);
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
  const ValveMotion motion(controlPieceAngleForSetting(GetParam()));
  const double half = 1e-3;  // degrees
  const double turn = 2.0 * half * std::numbers::pi / 180.0;
  for (double a = motion.opens() + 2.0; a < motion.closes() - 2.0; a += 7.3) {
    const ForcePoint f = forcesAt(motion, a);
    const double work = motion.lift(a + half) - motion.lift(a - half);
    EXPECT_NEAR(f.camTorque * turn, work, 1e-6 * std::abs(work)) << a;
  }
  // At rest the base circle pushes through the axis: no torque.
  EXPECT_NEAR(forcesAt(motion, motion.closes() + 30.0).camTorque, 0.0, 1e-9);
}

TEST_P(VirtualWork, LoadsOnEachBodyBalance) {
  const double controlPiece = controlPieceAngleForSetting(GetParam());
  const ValveMotion motion(controlPiece);
  for (double a = 40.0; a < 230.0; a += 9.1) {
    SCOPED_TRACE("cam " + std::to_string(a));
    const ForcePoint f = forcesAt(motion, a);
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
    // Parts press, they never pull; the pressure angle is an angle between two lines.
    EXPECT_GT(f.camLoad, 0.0);
    EXPECT_GT(f.rollerLoad, 0.0);
    EXPECT_LT(std::abs(f.pressureAngle), 90.0);
  }
}

TEST_P(VirtualWork, PressureAngleIsPositiveOnTheRiseNegativeOnTheFallAndAbsentInTheRest) {
  // The stroke from the lift itself, by differences across each angle, not from the peak
  // the motion finds; the last 0.01° either side of the peak and of the events are left
  // to the differences' own doubt.
  const ValveMotion motion(controlPieceAngleForSetting(GetParam()));
  int rising = 0, falling = 0, resting = 0;
  for (double a = 0.0; a < 360.0; a += 0.25) {
    SCOPED_TRACE("cam " + std::to_string(a));
    const ForcePoint f = forcesAt(motion, a);
    const double slope = motion.lift(a + 0.005) - motion.lift(a - 0.005);
    const double nearest = std::min(
        {std::abs(a - motion.opens()), std::abs(a - motion.closes()), std::abs(a - motion.peakAngle())});
    if (nearest < 0.01) continue;
    if (a < motion.opens() || a > motion.closes()) {
      EXPECT_EQ(f.stroke, Stroke::Rest);
      EXPECT_EQ(motion.lift(a), 0.0);
      ++resting;
    } else if (slope > 0.0) {
      EXPECT_EQ(f.stroke, Stroke::Rise);
      EXPECT_GE(f.pressureAngle, 0.0);
      ++rising;
    } else {
      EXPECT_EQ(f.stroke, Stroke::Fall);
      EXPECT_LE(f.pressureAngle, 0.0);
      ++falling;
    }
  }
  EXPECT_GT(rising, 200);
  EXPECT_GT(falling, 200);
  EXPECT_GT(resting, 600);
  // The sign turns over at the peak, where the roller turns back along its path; the size
  // does not change across it.
  const ForcePoint before = forcesAt(motion, motion.peakAngle() - 1e-6);
  const ForcePoint after = forcesAt(motion, motion.peakAngle() + 1e-6);
  EXPECT_EQ(before.stroke, Stroke::Rise);
  EXPECT_EQ(after.stroke, Stroke::Fall);
  EXPECT_NEAR(before.pressureAngle, -after.pressureAngle, 1e-4);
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
