// The model's shortcuts against the plain work they stand for: each must give the same
// numbers to the bit, at rest, through the events and over the open span, at settings across
// the whole range.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/geometry.h"
#include "model/lift_setting.h"
#include "model/mechanism.h"
#include "model/dynamics.h"
#include "model/forces.h"
#include "model/units.h"
#include "model/valve_motion.h"
#include "model/valve_timing.h"

namespace velmirun::mechanism {
namespace {

// Levels, settings between them and either side of them, and the ends.
const double kSettings[] = {0.0, 0.05, 0.35, 0.5, 0.95, 1.0, 1.37, 1.5, 1.95, 2.0};

// Bitwise equality of doubles, so that a difference in the last place shows.
#define EXPECT_SAME(a, b) EXPECT_EQ(std::bit_cast<std::uint64_t>(double(a)), std::bit_cast<std::uint64_t>(double(b)))

// Checks, bit for bit, that the model's shortcuts give exactly what the plain calls give: Turn
// against rotateAbout, the solver's roller against the guide path, rollerAtRest against a full
// solve, ValveMotion's events and peak against a brute-force scan, and samples, shared motions and
// shared trains against their own recomputation. EXPECT_SAME compares the raw 64-bit patterns, so
// even a last-place difference fails. The expectSame helpers apply that to every field of points,
// poses, train motions, loads, forces and dynamic points. Every test runs over kSettings, and most
// probe cam angles from probeAngles, which packs samples around each event, where a shortcut is
// most likely to drift.
void expectSamePoint(Point a, Point b) {
  EXPECT_SAME(a.x, b.x);
  EXPECT_SAME(a.y, b.y);
}

// Cam angles that matter: a coarse sweep of the whole turn, and steps out from each event
// from well below the solver's precision to past the difference stencils' reach, either side.
std::vector<double> probeAngles(const ValveMotion& motion) {
  std::vector<double> angles;
  // 0, 7.25, … up to 355.25 gives fifty coarse angles. Each event then adds 22 more: eleven
  // offsets times two sides, with offset 0 entered twice.
  for (double a = 0.0; a < 360.0; a += 7.25) angles.push_back(a);
  for (const double event : motion.events())
    for (const double offset : {0.0, 1e-11, 1e-9, 1e-6, 0.005, 0.01, 0.02, 0.03, 0.04, 0.05, 0.5})
      for (const double side : {-1.0, 1.0}) angles.push_back(wrapDegrees(event + side * offset));
  // The peak is added because it is where the lift's slope changes sign.
  angles.push_back(motion.peakAngle());
  return angles;
}

TEST(TurnReuse, TurnsEveryPointAsRotateAboutDoes) {
  const Point centres[] = {{0.0, 0.0}, kCamAxis, kRockerEye, {-13.5, 1e6}};
  const Point points[] = {{0.0, 0.0}, kRollerRest, kScrewLowerEndAtRest, {1e-9, -7.25}, {-400.0, 333.3}};
  for (const Point centre : centres)
    for (const double degrees : {0.0, -0.01, 1e-12, 33.3, -58.0, 90.0, 179.99, -359.5, 720.25}) {
      // One Turn is built per centre and angle and reused for every point. Negative angles and
      // angles past a full turn must still match rotateAbout exactly.
      const Turn turn(centre, degrees);
      for (const Point p : points) expectSamePoint(turn(p), rotateAbout(p, centre, degrees));
    }
}

TEST(SolverReuse, PlacesTheRollerAsTheGuidePathAndTheCamFrameDo) {
  for (const double setting : kSettings) {
    const double controlPiece = controlPieceAngleForSetting(setting);
    const ValveMotion motion(controlPiece);
    for (const double a : probeAngles(motion)) {
      SCOPED_TRACE(testing::Message() << "setting " << setting << " angle " << a);
      const Pose pose = solvePose(a, controlPiece);
      // The solved roller must sit exactly on guidePathPoint at the travel the solver reports, not
      // merely near it.
      expectSamePoint(pose.roller, guidePathPoint(controlPiece, pose.rollerTravel));
      // The search's turn into the cam's frame is inCamFrame's.
      expectSamePoint(Turn(kCamAxis, -a)(pose.roller) - kCamAxis, inCamFrame(pose.roller, a));
    }
  }
}

TEST(SolverReuse, RollerAtRestExactlyWhereTheSolvedPoseHasNoTravel) {
  for (const double setting : kSettings) {
    const double controlPiece = controlPieceAngleForSetting(setting);
    const ValveMotion motion(controlPiece);
    std::vector<double> angles = probeAngles(motion);
    // A quarter-degree grid from 0 to 360 inclusive adds 1441 angles on top of the probes.
    for (double a = 0.0; a <= 360.0; a += 0.25) angles.push_back(a);
    // rollerAtRest must say true exactly where a full solve leaves the roller with zero travel, at
    // every angle tried.
    for (const double a : angles)
      EXPECT_EQ(rollerAtRest(a, controlPiece), solvePose(a, controlPiece).rollerTravel == 0.0)
          << "setting " << setting << " angle " << a;
  }
}

// The motion's events and peak as a plain scan finds them: a full pose at every look and
// every bisection step, the lift looked up afresh, and the velocity from `at`.
struct PlainScan {
  std::vector<double> events;
  double opens = 0.0, closes = 0.0, peakAngle = 0.0, peakLift = 0.0;
};
PlainScan plainScan(const ValveMotion& motion) {
  const double cp = motion.controlPieceAngle();
  // 0 means the roller rests; 1 means it is pushed along its guide.
  const auto contact = [&](double a) { return solvePose(a, cp).rollerTravel == 0.0 ? 0 : 1; };
  const auto lift = [&](double a) { return solvePose(wrapDegrees(a), cp).screwDrop(); };
  constexpr double kStep = 0.25, kPrecision = 1e-11;
  PlainScan scan;
  int state = contact(0.0);
  // Quarter degrees are exact in binary, so the loop reaches 360 itself and catches a change in
  // the last step.
  for (double a = kStep; a <= 360.0 + 1e-9; a += kStep) {
    const int next = contact(a);
    if (next == state) continue;
    // before keeps the old state and after the new, so the event recorded is the first side in the
    // new state, within 1e-11 degrees.
    double before = a - kStep, after = a;
    while (after - before > kPrecision) {
      const double mid = 0.5 * (before + after);
      (contact(mid) == state ? before : after) = mid;
    }
    scan.events.push_back(wrapDegrees(after));
    // Only the first change from rest into contact counts as the opening.
    if (state == 0 && scan.opens == 0.0) scan.opens = wrapDegrees(after);
    // Every return to rest overwrites this, so closes ends up as the last such change.
    if (next == 0) scan.closes = wrapDegrees(after);
    state = next;
  }
  // An event found at or next to 360 wraps to near 0, so sorting puts the list in the order
  // motion.events() is compared in.
  std::sort(scan.events.begin(), scan.events.end());
  double best = 0.0;
  // Lift is solved afresh for best on every comparison, and the strict comparison keeps the
  // earliest of equal maxima.
  for (double a = 0.0; a < 360.0; a += kStep)
    if (lift(a) > lift(best)) best = a;
  // The peak is assumed to lie within a step either side of the coarse best: velocity positive at
  // rising, not positive at falling.
  double rising = best - kStep, falling = best + kStep;
  while (falling - rising > kPrecision) {
    const double mid = 0.5 * (rising + falling);
    (motion.at(mid).velocity > 0.0 ? rising : falling) = mid;
  }
  scan.peakAngle = wrapDegrees(0.5 * (rising + falling));
  scan.peakLift = lift(scan.peakAngle);
  return scan;
}

TEST(ValveMotionReuse, EventsAndPeakAsAPlainScanFindsThem) {
  for (const double setting : kSettings) {
    SCOPED_TRACE(testing::Message() << "setting " << setting);
    const ValveMotion motion(controlPieceAngleForSetting(setting));
    const PlainScan plain = plainScan(motion);
    // An assert, so that a count mismatch stops before the loop indexes past either list.
    ASSERT_EQ(motion.events().size(), plain.events.size());
    for (size_t i = 0; i < plain.events.size(); ++i) EXPECT_SAME(motion.events()[i], plain.events[i]);
    EXPECT_SAME(motion.opens(), plain.opens);
    EXPECT_SAME(motion.closes(), plain.closes);
    EXPECT_SAME(motion.peakAngle(), plain.peakAngle);
    EXPECT_SAME(motion.peakLift(), plain.peakLift);
  }
}

void expectSameLoad(const SplitLoad& a, const SplitLoad& b) {
  // A load is kept as a still part and a part per speed squared; both must match.
  EXPECT_SAME(a.still, b.still);
  EXPECT_SAME(a.perSpeed2, b.perSpeed2);
}

void expectSameDynamics(const DynamicPoint& a, const DynamicPoint& b) {
  EXPECT_SAME(a.camAngle, b.camAngle);
  EXPECT_SAME(a.liftMm, b.liftMm);
  EXPECT_SAME(a.springForceN, b.springForceN);
  // All four contacts are checked, each through its split load.
  for (const Contact contact : {Contact::Valve, Contact::Cam, Contact::Guide, Contact::Rollers})
    expectSameLoad(a.splitLoad(contact), b.splitLoad(contact));
  expectSameLoad(a.camTorque, b.camTorque);
  expectSameLoad(a.frictionTorque, b.frictionTorque);
  expectSamePoint(a.rollerSpringForce, b.rollerSpringForce);
  expectSamePoint(a.rollerAccelerationPerSpeed2, b.rollerAccelerationPerSpeed2);
  EXPECT_SAME(a.rollerSpringWindMm, b.rollerSpringWindMm);
  EXPECT_SAME(a.camContactRadiusMm, b.camContactRadiusMm);
}

void expectSamePose(const Pose& a, const Pose& b) {
  EXPECT_SAME(a.camAngle, b.camAngle);
  EXPECT_SAME(a.controlPieceAngle, b.controlPieceAngle);
  EXPECT_SAME(a.guideDirection, b.guideDirection);
  EXPECT_SAME(a.rollerTravel, b.rollerTravel);
  expectSamePoint(a.roller, b.roller);
  EXPECT_SAME(a.rockerAngle, b.rockerAngle);
  expectSamePoint(a.rockerRollerAxle, b.rockerRollerAxle);
  expectSamePoint(a.screwLowerEnd, b.screwLowerEnd);
  // liftLevel is an integer, so plain equality is used.
  EXPECT_EQ(a.liftLevel, b.liftLevel);
}

void expectSameTrainMotion(const TrainMotion& a, const TrainMotion& b) {
  expectSamePose(a.pose, b.pose);
  EXPECT_SAME(a.lift, b.lift);
  EXPECT_SAME(a.velocity, b.velocity);
  EXPECT_SAME(a.acceleration, b.acceleration);
  expectSamePoint(a.rollerVelocity, b.rollerVelocity);
  expectSamePoint(a.rollerAcceleration, b.rollerAcceleration);
  EXPECT_SAME(a.rockerSwingRate, b.rockerSwingRate);
}

void expectSameForces(const ForcePoint& a, const ForcePoint& b) {
  EXPECT_SAME(a.camAngle, b.camAngle);
  // stroke is compared with plain equality, not as a bit pattern.
  EXPECT_EQ(a.stroke, b.stroke);
  EXPECT_SAME(a.pressureAngle, b.pressureAngle);
  EXPECT_SAME(a.camLoad, b.camLoad);
  EXPECT_SAME(a.guideLoad, b.guideLoad);
  EXPECT_SAME(a.rollerLoad, b.rollerLoad);
  EXPECT_SAME(a.camTorque, b.camTorque);
  expectSamePoint(a.onRollerFromCam, b.onRollerFromCam);
  expectSamePoint(a.onRollerFromGuide, b.onRollerFromGuide);
  expectSamePoint(a.onRollerFromRocker, b.onRollerFromRocker);
}

// One stencil's poses read for the motion, the train's rates, the loads and the dynamics, at
// rest, on the stencils that reach up to an event from either side, and open.
TEST(ValveMotionReuse, ASampleReadsWhatEachPlainCallSolvesForItself) {
  for (const double setting : kSettings) {
    const ValveMotion motion(controlPieceAngleForSetting(setting));
    const TrainDynamics train(motion);
    std::vector<double> angles = probeAngles(motion);
    // A whole-degree grid is added to the probes.
    for (double a = 0.0; a < 360.0; a += 1.0) angles.push_back(a);  // the lesson's grid
    for (const double a : angles) {
      SCOPED_TRACE(testing::Message() << "setting " << setting << " angle " << a);
      // The single sample is checked against motion, train, pose, force and dynamics calls that
      // each solve from the angle alone.
      const MotionSample sample = motion.sampleAt(a);
      const MotionPoint plain = motion.at(a);
      EXPECT_SAME(sample.point.camAngle, plain.camAngle);
      EXPECT_SAME(sample.point.lift, plain.lift);
      EXPECT_SAME(sample.point.velocity, plain.velocity);
      EXPECT_SAME(sample.point.acceleration, plain.acceleration);
      EXPECT_SAME(sample.point.jerk, plain.jerk);
      expectSameTrainMotion(sample.train, motion.trainAt(a));
      expectSamePose(sample.train.pose, solvePose(a, motion.controlPieceAngle()));
      // Forces from the sample's pose must equal forces that solve their own pose from the angle.
      expectSameForces(forcesAt(motion, sample.train.pose), forcesAt(motion, a));
      expectSameDynamics(train.at(sample.train), train.at(a));
    }
  }
}

TEST(ValveMotionReuse, MotionsForSettingsAreEachSettingsOwn) {
  const std::vector<double> settings(std::begin(kSettings), std::end(kSettings));
  // The batch must give one motion per setting, in the same order, matching a motion built on its
  // own.
  const std::vector<ValveMotion> motions = motionsForSettings(settings);
  ASSERT_EQ(motions.size(), settings.size());
  for (size_t i = 0; i < settings.size(); ++i) {
    const ValveMotion own(controlPieceAngleForSetting(settings[i]));
    EXPECT_SAME(motions[i].controlPieceAngle(), own.controlPieceAngle());
    EXPECT_EQ(motions[i].events(), own.events());
    EXPECT_SAME(motions[i].peakAngle(), own.peakAngle());
    EXPECT_SAME(motions[i].peakLift(), own.peakLift());
  }
}

TEST(ValveMotionReuse, TimingFromASharedMotionIsTheSettingsOwn) {
  const PhysicalScale scale{kDefaultMillimetresPerPixel, 3000.0};
  for (const double setting : kSettings) {
    SCOPED_TRACE(testing::Message() << "setting " << setting);
    // One overload reuses a motion already built; the other builds its own from the setting.
    const SettingTiming shared = settingTiming(ValveMotion(controlPieceAngleForSetting(setting)), setting, scale);
    const SettingTiming own = settingTiming(setting, scale);
    EXPECT_SAME(shared.setting, own.setting);
    EXPECT_SAME(shared.opens, own.opens);
    EXPECT_SAME(shared.closes, own.closes);
    EXPECT_SAME(shared.seatDuration, own.seatDuration);
    EXPECT_SAME(shared.peakAngle, own.peakAngle);
    EXPECT_SAME(shared.peakLiftMm, own.peakLiftMm);
    EXPECT_EQ(shared.aboveWorkingLift, own.aboveWorkingLift);
    EXPECT_EQ(shared.aboveNearSeat, own.aboveNearSeat);
  }
}

TEST(TrainDynamicsReuse, ATrainOnASharedMotionIsTheSettingsOwn) {
  TrainInputs light;
  light.springPreloadN = 120.0;
  const struct {
    double setting;
    TrainInputs inputs;
    bool preload;  // also the preload search, which makes trains of its own from the motion
  } cases[] = {{0.0, {}, true}, {0.95, light, false}, {1.37, {}, false}, {2.0, light, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "setting " << c.setting << " preload " << c.inputs.springPreloadN);
    const double controlPiece = controlPieceAngleForSetting(c.setting);
    const ValveMotion motion(controlPiece);
    // shared reuses the motion; own is built from the control-piece angle alone.
    const TrainDynamics shared(motion, c.inputs), own(controlPiece, c.inputs);
    for (const double a : probeAngles(motion)) expectSameDynamics(shared.at(a), own.at(a));
    // The float speed is compared field by field: speed and angle as bit patterns, the contact
    // with plain equality.
    const TrainDynamics::Float sharedFloat = shared.floatSpeed(), ownFloat = own.floatSpeed();
    EXPECT_SAME(sharedFloat.engineRpm, ownFloat.engineRpm);
    EXPECT_EQ(sharedFloat.contact, ownFloat.contact);
    EXPECT_SAME(sharedFloat.camAngle, ownFloat.camAngle);
    if (c.preload) {
      // The preload search makes trains of its own, so it is run only once, at setting 0.
      EXPECT_SAME(shared.preloadForFloatSpeed(7000.0), own.preloadForFloatSpeed(7000.0));
    }
  }
}

}  // namespace
}  // namespace velmirun::mechanism
