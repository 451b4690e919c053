// The valve's motion: velocity, acceleration and jerk are the derivatives of the lift the
// model gives, smooth between opening and closing, and the lift setting is continuous.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/lift_setting.h"
#include "model/mechanism.h"
#include "model/valve_motion.h"

namespace velmirun::mechanism {
namespace {

// Levels and settings between them, each with the smallest peak lift it must exceed, so
// the table still holds when the mechanism's constants are nudged.
const double kSettings[] = {0.0, 0.5, 1.0, 1.5, 2.0};

// Boole's rule for `rate` between a and b at `perDegree` × 4 steps per degree: exact for
// polynomials of degree 5 over each group of four steps.
template <class Rate>
double booleRule(Rate rate, double a, double b, int perDegree) {
  const int steps = 4 * std::max(1, int((b - a) * perDegree));
  const double h = (b - a) / steps;
  // Weights 7, 32, 12, 32, 7 per group; where two groups meet, their 7s add up to 14.
  constexpr double kWeights[] = {14.0, 32.0, 12.0, 32.0};
  double sum = 7.0 * (rate(a) + rate(b));
  for (int i = 1; i < steps; ++i) sum += kWeights[i % 4] * rate(a + i * h);
  return sum * 2.0 * h / 45.0;
}

// The integral of `rate` between a and b, with an error far below the tolerances for curves
// as smooth as these: 20 steps per degree, and 400 in the first and last degree, where the
// differences turn one-sided next to opening and closing and leave steps of about 1e-8 of
// the peak in the acceleration (at 20 steps they added up to 1.2e-6 px/° at level 2).
template <class Rate>
double integrate(Rate rate, double a, double b) {
  if (b - a <= 2.0) return booleRule(rate, a, b, 100);
  return booleRule(rate, a, a + 1.0, 100) + booleRule(rate, a + 1.0, b - 1.0, 5) +
         booleRule(rate, b - 1.0, b, 100);
}

// The smooth pieces of the open span: between neighbouring events.
std::vector<std::pair<double, double>> openPieces(const ValveMotion& motion) {
  std::vector<std::pair<double, double>> pieces;
  const auto& events = motion.events();
  for (size_t i = 0; i + 1 < events.size(); ++i)
    if (events[i] >= motion.opens() && events[i + 1] <= motion.closes())
      pieces.push_back({events[i], events[i + 1]});
  return pieces;
}

class ValveMotionTest : public ::testing::TestWithParam<double> {
protected:
  ValveMotion motion{controlPieceAngleForSetting(GetParam())};
};

TEST_P(ValveMotionTest, IntegratingTheVelocityGivesBackTheLift) {
  for (const auto& [from, to] : openPieces(motion)) {
    const double a = from + 1e-6, b = to - 1e-6;
    const double integral = integrate([&](double x) { return motion.at(x).velocity; }, a, b);
    EXPECT_NEAR(integral, motion.lift(b) - motion.lift(a), 1e-6) << "piece " << from << ".." << to;
  }
}

TEST_P(ValveMotionTest, IntegratingTheAccelerationGivesBackTheVelocity) {
  for (const auto& [from, to] : openPieces(motion)) {
    const double a = from + 1e-6, b = to - 1e-6;
    const double integral = integrate([&](double x) { return motion.at(x).acceleration; }, a, b);
    EXPECT_NEAR(integral, motion.at(b).velocity - motion.at(a).velocity, 1e-6)
        << "piece " << from << ".." << to;
  }
}

TEST_P(ValveMotionTest, AccelerationAreasCancelWithoutStepsAtOpeningAndClosing) {
  // The roller rests on the base circle, so the cam takes it up gently: the velocity starts
  // and ends at zero, and the acceleration's positive and negative areas cancel.
  double area = 0.0, positive = 0.0;
  for (const auto& [from, to] : openPieces(motion)) {
    const double a = from + 1e-9, b = to - 1e-9;
    area += integrate([&](double x) { return motion.at(x).acceleration; }, a, b);
    positive += integrate([&](double x) { return std::max(0.0, motion.at(x).acceleration); }, a, b);
  }
  EXPECT_NEAR(motion.at(motion.opens()).velocity, 0.0, 1e-6);
  EXPECT_NEAR(motion.at(motion.closes() - 1e-9).velocity, 0.0, 1e-6);
  EXPECT_NEAR(motion.at(motion.opens()).acceleration, 0.0, 1e-6);
  EXPECT_GT(positive, 0.1 * motion.peakLift() / 100.0);
  EXPECT_NEAR(area, 0.0, 1e-6);
}

TEST_P(ValveMotionTest, VelocityIsZeroAtRestAndAtPeakLift) {
  for (double a = 0.0; a < 360.0; a += 0.5) {
    const Pose pose = solvePose(a, motion.controlPieceAngle());
    if (pose.rollerTravel != 0.0) continue;
    const MotionPoint point = motion.at(a);
    EXPECT_EQ(point.lift, 0.0) << a;
    EXPECT_EQ(point.velocity, 0.0) << a;
    EXPECT_EQ(point.acceleration, 0.0) << a;
  }
  EXPECT_NEAR(motion.at(motion.peakAngle()).velocity, 0.0, 1e-9);
  for (double a = 0.0; a < 360.0; a += 0.1) EXPECT_LE(motion.lift(a), motion.peakLift() + 1e-12) << a;
  // Rising before the peak, falling after it.
  EXPECT_GT(motion.at(motion.peakAngle() - 5.0).velocity, 0.0);
  EXPECT_LT(motion.at(motion.peakAngle() + 5.0).velocity, 0.0);
}

TEST_P(ValveMotionTest, NoNoiseWhereTheContactIsSmooth) {
  // Against the mean of neighbours 0.001° away: the true curves bend far less than the
  // bounds over that distance, so anything above them would be numerical noise.
  for (double a = motion.opens() + 0.05; a < motion.closes() - 0.05; a += 0.37) {
    const bool nearEvent = std::any_of(motion.events().begin(), motion.events().end(),
                                       [&](double e) { return std::abs(a - e) < 0.05; });
    if (nearEvent) continue;
    const MotionPoint before = motion.at(a - 0.001), here = motion.at(a), after = motion.at(a + 0.001);
    EXPECT_NEAR(here.velocity, 0.5 * (before.velocity + after.velocity), 1e-8) << a;
    EXPECT_NEAR(here.acceleration, 0.5 * (before.acceleration + after.acceleration), 1e-8) << a;
    EXPECT_NEAR(here.jerk, 0.5 * (before.jerk + after.jerk), 1e-6) << a;
  }
}

TEST_P(ValveMotionTest, DerivativesNextToAnEventMatchThoseJustInside) {
  // One-sided differences at an event against central ones a little way in.
  for (const double event : motion.events()) {
    const MotionPoint edge = motion.at(event), inside = motion.at(event + 0.05);
    EXPECT_NEAR(edge.velocity, inside.velocity, 0.05 * std::abs(inside.acceleration) + 1e-6) << event;
    EXPECT_NEAR(edge.acceleration, inside.acceleration, 0.05 * std::abs(inside.jerk) + 1e-4) << event;
  }
}

INSTANTIATE_TEST_SUITE_P(LiftSettings, ValveMotionTest, ::testing::ValuesIn(kSettings));

TEST(LiftSettingTest, WholeSettingsAreTheLevels) {
  for (int level = 0; level < 3; ++level)
    EXPECT_EQ(controlPieceAngleForSetting(level), controlPieceAngleForLevel(level));
  for (int phase = 0; phase < 18; ++phase) EXPECT_EQ(camAngleForStep(phase, 18), camAngleForPhase(phase));
}

TEST(LiftSettingTest, DurationStaysAndPeakLiftRisesOverTheWholeRange) {
  const ValveMotion lowest(controlPieceAngleForSetting(0.0));
  double previousPeak = 0.0;
  for (int i = 0; i <= 40; ++i) {
    const double setting = i * 0.05;
    const ValveMotion motion(controlPieceAngleForSetting(setting));
    EXPECT_NEAR(motion.opens(), lowest.opens(), 1.0) << setting;
    EXPECT_NEAR(motion.closes(), lowest.closes(), 1.0) << setting;
    EXPECT_GT(motion.peakLift(), previousPeak) << setting;
    previousPeak = motion.peakLift();
  }
}

}  // namespace
}  // namespace velmirun::mechanism
