// The kinematic model against the described motion of the mechanism, without Qt.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "model/lift_setting.h"
#include "model/mechanism.h"

namespace velmirun::mechanism {
namespace {

constexpr int kLevels = 3;

// Described roller distance from its rest centre and screw drop, per phase and level.
struct PhaseRow {
  const char* name;
  int phase;
  double rollerDistance[kLevels];  // pixels, levels 0 / 1 / 2
  double screwDrop[kLevels];       // pixels, levels 0 / 1 / 2
};

void PrintTo(const PhaseRow& row, std::ostream* os) { *os << row.name; }

const PhaseRow kOpeningPhases[] = {
    {"phase1_opening_starts", 1, {4, 4, 4}, {0, 3, 7}},
    {"phase2_rising", 2, {21, 19, 21}, {3, 12, 29}},
    {"phase3_nose_near_roller", 3, {31, 30, 33}, {5, 19, 44}},
    {"phase4_nose_past_roller", 4, {34, 33, 34}, {6, 22, 44}},
    {"phase5_falling", 5, {34, 30, 28}, {5, 19, 38}},
    {"phase6_closing", 6, {22, 19, 16}, {3, 12, 21}},
    {"phase7_nearly_shut", 7, {4, 3, 1}, {0, 1, 2}},
};

constexpr double kRollerTolerance = 2.5;         // pixels
constexpr double kScrewTolerance = 2.0;          // pixels
constexpr double kSwingTolerance = 1.5;          // degrees
constexpr double kPushDirectionTolerance = 5.0;  // degrees

class OpeningPhase : public ::testing::TestWithParam<PhaseRow> {};

TEST_P(OpeningPhase, RollerAndScrewFollowTheDescribedFigures) {
  const PhaseRow& row = GetParam();
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const Pose pose = poseFor(level, row.phase);
    EXPECT_NEAR(pose.rollerDistance(), row.rollerDistance[level], kRollerTolerance);
    EXPECT_NEAR(pose.screwDrop(), row.screwDrop[level], kScrewTolerance);
    EXPECT_GT(pose.screwDrop(), 0.0) << "the valve is open in every phase from 1 to 7";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OpeningPhase, ::testing::ValuesIn(kOpeningPhases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(RestPhases, RollerExactlyAtRestAndValveClosedAtEveryLevel) {
  for (int level = 0; level < kLevels; ++level) {
    for (int phase : {0, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) {
      SCOPED_TRACE("level " + std::to_string(level) + " phase " + std::to_string(phase));
      const Pose pose = poseFor(level, phase);
      EXPECT_EQ(pose.rollerTravel, 0.0);
      EXPECT_EQ(pose.roller.x, kRollerRest.x);
      EXPECT_EQ(pose.roller.y, kRollerRest.y);
      EXPECT_EQ(pose.rockerAngle, 0.0);
      EXPECT_EQ(pose.screwDrop(), 0.0);
      // The shut train the painters draw once stands where every shut pose does.
      const Pose closed = closedPose();
      EXPECT_EQ(closed.roller.x, pose.roller.x);
      EXPECT_EQ(closed.roller.y, pose.roller.y);
      EXPECT_EQ(closed.rockerAngle, pose.rockerAngle);
      EXPECT_NEAR(closed.rockerRollerAxle.x, pose.rockerRollerAxle.x, 1e-12);
      EXPECT_NEAR(closed.rockerRollerAxle.y, pose.rockerRollerAxle.y, 1e-12);
      EXPECT_NEAR(closed.screwLowerEnd.x, pose.screwLowerEnd.x, 1e-12);
      EXPECT_NEAR(closed.screwLowerEnd.y, pose.screwLowerEnd.y, 1e-12);
    }
  }
}

// The painters draw a level's control piece once and reuse it; the pose says which level it
// shows, so none has to be found by comparing angles.
TEST(Levels, PosesNameTheLevelTheyShowAndFractionalSettingsNone) {
  for (int level = 0; level < kLevels; ++level) {
    EXPECT_EQ(poseFor(level, 5).liftLevel, level);
    EXPECT_EQ(poseForSetting(double(level), 3, 18).liftLevel, level);
  }
  for (const double setting : {0.5, 1.999, 1e-9})
    EXPECT_EQ(poseForSetting(setting, 3, 18).liftLevel, -1) << "setting " << setting;
  EXPECT_EQ(poseForSetting(-1.0, 3, 18).liftLevel, 0) << "held to level 0";
  EXPECT_EQ(poseForSetting(7.0, 3, 18).liftLevel, 2) << "held to level 2";
  EXPECT_EQ(solvePose(100.0, controlPieceAngleForLevel(1)).liftLevel, -1)
      << "a pose solved from angles alone";
}

TEST(Phases, CamTurnsTwentyDegreesClockwisePerStepFromJustBeforeFiveOClock) {
  EXPECT_DOUBLE_EQ(camAngleForPhase(0), 58.0);
  for (int phase = 0; phase < 18; ++phase)
    EXPECT_DOUBLE_EQ(camAngleForPhase(phase + 1) - camAngleForPhase(phase), 20.0);
  // Phase 17 to phase 0 is one more step: a full turn on from phase 0.
  EXPECT_DOUBLE_EQ(camAngleForPhase(18) - camAngleForPhase(0), 360.0);
  for (int level = 0; level < kLevels; ++level) {
    EXPECT_EQ(poseFor(level, 18).rollerTravel, 0.0);
    EXPECT_NEAR(poseFor(level, 4 + 18).screwDrop(), poseFor(level, 4).screwDrop(), 1e-9);
  }
}

TEST(Phases, AtTheLargestLiftTheValveSideReachesTheBottomEdgeWhileTheNosePassesTheRoller) {
  constexpr double kBottomEdge = 384.0;  // the pictures are 384 rows high
  for (int phase : {3, 4}) {
    EXPECT_GE(poseFor(2, phase).screwLowerEnd.y, kBottomEdge) << "phase " << phase;
  }
  for (int phase : {2, 5}) {
    EXPECT_LT(poseFor(2, phase).screwLowerEnd.y, kBottomEdge) << "phase " << phase;
  }
}

TEST(Phases, ValveOpensMostAtPhaseFourAtEveryLevel) {
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const double atFour = poseFor(level, 4).screwDrop();
    for (int phase = 0; phase < 18; ++phase) {
      if (phase != 4) {
        EXPECT_GT(atFour, poseFor(level, phase).screwDrop()) << "phase " << phase;
      }
    }
  }
}

TEST(Levels, ControlPieceTurnsCounterclockwiseFifteenAndFortyDegrees) {
  EXPECT_NEAR(controlPieceAngleForLevel(0), 5.0, 1e-12);
  EXPECT_NEAR(controlPieceAngleForLevel(0) - controlPieceAngleForLevel(1), 15.0, 1e-12);
  EXPECT_NEAR(controlPieceAngleForLevel(0) - controlPieceAngleForLevel(2), 40.0, 1e-12);
}

TEST(Levels, OpeningGrowsFromLevelZeroToLevelTwoAtEveryOpenPhase) {
  for (int phase = 1; phase <= 7; ++phase) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    EXPECT_LT(poseFor(0, phase).screwDrop(), poseFor(1, phase).screwDrop());
    EXPECT_LT(poseFor(1, phase).screwDrop(), poseFor(2, phase).screwDrop());
  }
  // At the smallest lift the valve side hardly moves at the ends of the opening.
  EXPECT_LT(poseFor(0, 1).screwDrop(), 1.5);
  EXPECT_LT(poseFor(0, 7).screwDrop(), 1.5);
}

// Largest rocker swing and the travel at which it happens, over the phase steps.
TEST(Levels, LargestRockerSwingAndPushDirectionPerLevel) {
  const struct {
    const char* name;
    int level;
    double swing;          // degrees
    double pushDirection;  // degrees
  } rows[] = {
      {"smallest lift", 0, 2.0, 160.0},
      {"middle lift", 1, 6.5, 145.0},
      {"largest lift", 2, 14.0, 120.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Pose widest = poseFor(row.level, 0);
    for (int phase = 1; phase < 18; ++phase) {
      const Pose pose = poseFor(row.level, phase);
      if (pose.rockerAngle > widest.rockerAngle) widest = pose;
    }
    EXPECT_NEAR(widest.rockerAngle, row.swing, kSwingTolerance);
    EXPECT_NEAR(widest.pushDirection(), row.pushDirection, kPushDirectionTolerance);
  }
}

// Control-piece angles from level 0 to level 2, including angles between the levels.
std::vector<double> controlPieceSweep() {
  std::vector<double> angles;
  for (double a = controlPieceAngleForLevel(0); a >= controlPieceAngleForLevel(2) - 1e-9; a -= 2.5)
    angles.push_back(a);
  return angles;
}

TEST(AnyAngle, OpeningAndClosingCamAnglesDoNotDependOnTheControlPiece) {
  // Constant duration: the roller leaves its rest centre as soon as the cam touches it,
  // whichever way the control piece guides it.
  const auto firstMoving = [](double controlPiece, double from, double step) {
    double cam = from;
    while (solvePose(cam, controlPiece).rollerTravel == 0.0) cam += step;
    return cam;
  };
  const double opening = firstMoving(controlPieceAngleForLevel(0), 40.0, 0.05);
  const double closing = firstMoving(controlPieceAngleForLevel(0), 230.0, -0.05);
  EXPECT_GT(opening, camAngleForPhase(0));
  EXPECT_LT(opening, camAngleForPhase(1));
  EXPECT_GT(closing, camAngleForPhase(7));
  EXPECT_LT(closing, camAngleForPhase(8));
  for (double controlPiece : controlPieceSweep()) {
    SCOPED_TRACE("control piece " + std::to_string(controlPiece));
    EXPECT_DOUBLE_EQ(firstMoving(controlPiece, 40.0, 0.05), opening);
    EXPECT_DOUBLE_EQ(firstMoving(controlPiece, 230.0, -0.05), closing);
    EXPECT_GT(solvePose(opening + 0.5, controlPiece).screwDrop(), 0.0);
    EXPECT_GT(solvePose(closing - 0.5, controlPiece).screwDrop(), 0.0);
  }
}

TEST(AnyAngle, LiftGrowsSteadilyAsTheControlPieceTurnsCounterclockwise) {
  double previous = -1.0;
  for (double controlPiece : controlPieceSweep()) {
    double largest = 0.0;
    for (double cam = 0.0; cam < 360.0; cam += 1.0)
      largest = std::max(largest, solvePose(cam, controlPiece).screwDrop());
    EXPECT_GT(largest, previous) << "control piece " << controlPiece;
    previous = largest;
  }
}

TEST(AnyAngle, MotionIsContinuousAndPartsNeverOverlap) {
  const double contact = kRollerRadius + kRockerRollerRadius;
  for (double controlPiece : controlPieceSweep()) {
    Pose previous = solvePose(0.0, controlPiece);
    for (double cam = 0.25; cam <= 360.0; cam += 0.25) {
      const Pose pose = solvePose(cam, controlPiece);
      SCOPED_TRACE("cam " + std::to_string(cam) + " control piece " + std::to_string(controlPiece));
      EXPECT_GE(camSignedDistance(pose.roller, cam), kRollerRadius - 1e-6);
      EXPECT_GE(length(pose.rockerRollerAxle - pose.roller), contact - 1e-6);
      if (pose.rollerTravel > 0.0) {
        // Pushed parts stay in touch: the roller on the cam, the rocker roller on the roller.
        EXPECT_NEAR(camSignedDistance(pose.roller, cam), kRollerRadius, 1e-6);
        EXPECT_NEAR(length(pose.rockerRollerAxle - pose.roller), contact, 1e-6);
      }
      EXPECT_LT(std::abs(pose.rollerDistance() - previous.rollerDistance()), 1.5);
      EXPECT_LT(std::abs(pose.screwDrop() - previous.screwDrop()), 1.5);
      previous = pose;
    }
  }
}

TEST(AnyAngle, ScrewEndAndRockerRollerTurnWithTheRocker) {
  const Pose pose = poseFor(2, 4);
  // Both stay at their distance from the eye.
  EXPECT_NEAR(length(pose.screwLowerEnd - kRockerEye), length(kScrewLowerEndAtRest - kRockerEye), 1e-9);
  EXPECT_NEAR(length(pose.rockerRollerAxle - kRockerEye), length(rockerRollerAxleAtRest() - kRockerEye),
              1e-9);
  // Clockwise on the screen: the right end goes down.
  EXPECT_GT(pose.rockerAngle, 0.0);
  EXPECT_GT(pose.screwLowerEnd.y, kScrewLowerEndAtRest.y);
}

TEST(CamProfile, SignedDistanceOnBaseCircleFlankAndNose) {
  const double nose = 90.0;  // pointing straight down
  const struct {
    const char* name;
    Point point;
    double distance;
  } rows[] = {
      {"nose tip", kCamAxis + direction(nose) * kCamNoseReach, 0.0},
      {"beyond the nose tip", kCamAxis + direction(nose) * (kCamNoseReach + 10.0), 10.0},
      {"back of the base circle", kCamAxis + direction(nose + 180.0) * kCamBaseRadius, 0.0},
      {"outside the back", kCamAxis + direction(nose + 180.0) * (kCamBaseRadius + 7.0), 7.0},
      {"axis", kCamAxis, -kCamBaseRadius},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(camSignedDistance(row.point, nose), row.distance, 1e-9);
  }
  // The flanks: the profile is symmetric about the nose and bulges beyond the base circle
  // within the lift event.
  const Point side = kCamAxis + direction(nose + 45.0) * (kCamBaseRadius + 2.0);
  const Point mirrored = kCamAxis + direction(nose - 45.0) * (kCamBaseRadius + 2.0);
  EXPECT_LT(camSignedDistance(side, nose), 0.0);
  EXPECT_NEAR(camSignedDistance(side, nose), camSignedDistance(mirrored, nose), 1e-9);
}

// Angles as every room brings them round: a remainder that rounds to a whole turn is no
// angle of its own, and the half turn belongs to one side only.
TEST(Geometry, BringsAnglesIntoOneTurn) {
  struct Row {
    double degrees, wrapped, signedAngle;
  };
  const Row rows[] = {
      {0.0, 0.0, 0.0},       {360.0, 0.0, 0.0},     {-1e-17, 0.0, -1e-17},  {725.0, 5.0, 5.0},
      {-90.0, 270.0, -90.0}, {180.0, 180.0, 180.0}, {-180.0, 180.0, 180.0}, {190.0, 190.0, -170.0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(wrapDegrees(row.degrees), row.wrapped) << row.degrees;
    EXPECT_EQ(signedDegrees(row.degrees), row.signedAngle) << row.degrees;
  }
}

// A quarter turn clockwise on the screen (y down) takes right to down, about any centre.
TEST(Geometry, TurnsClockwiseAboutAPoint) {
  const Point centre{10.0, 20.0};
  const Point turned = rotateAbout(centre + Point{5.0, 0.0}, centre, 90.0);
  EXPECT_NEAR(turned.x, 10.0, 1e-12);
  EXPECT_NEAR(turned.y, 25.0, 1e-12);
  EXPECT_EQ(dot(Point{1.0, 2.0}, Point{3.0, -4.0}), -5.0);
}

// The constant length is the root the library gives, to the last bit, over lengths from
// far below to far above one, so a constant made from it is the one the code would compute.
TEST(Geometry, ConstantLengthIsTheLibrarysSquareRoot) {
  std::vector<Point> vectors = {{3.0, 4.0}, {-84.0, 84.0}, {1e-9, 2e-9},
                                {0.5, 0.0}, {1e7, -3.3e6}, {0.0, 0.0}};
  double x = 0.37;
  for (int i = 0; i < 2000; ++i) {  // a fixed, scrambled walk over twelve decades
    x = std::fmod(x * 7919.0 + 0.123, 1.0);
    vectors.push_back({std::pow(10.0, 12.0 * x - 6.0), x - 0.5});
  }
  for (const Point v : vectors) EXPECT_EQ(constantLength(v), std::sqrt(dot(v, v))) << v.x << ", " << v.y;
  // The base circle is where the resting roller touches the cam: no lash.
  EXPECT_EQ(kCamBaseRadius + kRollerRadius, std::sqrt(dot(kRollerRest - kCamAxis, kRollerRest - kCamAxis)));
  EXPECT_NEAR(kCamBaseRadius, 73.79393923934, 1e-11);
}

}  // namespace
}  // namespace velmirun::mechanism
