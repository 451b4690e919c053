// The pointer rules: the pace from the position in speed mode, single steps in scrub mode,
// and the click that sets the motion aside and puts it back.

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <string>

#include "engine/mouse_control.h"

namespace velmirun {
namespace {

struct SpeedCase {
  const char* name;
  float x, y;
  float expectPauseCount;
};

// Test output names the row.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class SpeedMode : public testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedMode, PauseCountIsXTimes70TimesYInSinglePrecision) {
  const SpeedCase& c = GetParam();
  RunState s;
  s.command = 3;
  s.reverseRun = 0;
  s.forwardRun = 1;
  s.phase = 4;
  EXPECT_EQ(applyPointerMove(s, c.x, c.y), InputOutcome::handled);
  ASSERT_TRUE(std::holds_alternative<float>(s.pauseCount));
  EXPECT_EQ(std::get<float>(s.pauseCount), c.expectPauseCount);
  // Only the pace changes.
  EXPECT_EQ(s.command, 3);
  EXPECT_EQ(s.forwardRun, 1);
  EXPECT_EQ(s.phase, 4);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SpeedMode, testing::Values(
  SpeedCase{"TopLeft",      0.0f,       0.0f,       0.0f},
  SpeedCase{"TopEdge",      9.0f,       0.0f,       0.0f},
  SpeedCase{"LeftEdge",     0.0f,       12.0f,      0.0f},
  SpeedCase{"Centre",       7.441399f,  7.5f,       3906.7346f},
  SpeedCase{"BottomRight",  14.853730f, 14.9609375f, 15555.801f},
  SpeedCase{"NegativeX",    -1.0f,      2.0f,       -140.0f},
  SpeedCase{"FarOutside",   1000.0f,    1000.0f,    70'000'000.0f},
  // Just below the overflow threshold the product still rounds to the largest float.
  SpeedCase{"RoundsDownToLargestFloat", 0x1.fffffep+127f / 70.0f, 1.0f,
            static_cast<float>(static_cast<double>(0x1.fffffep+127f / 70.0f) * 70.0)}),
  [](const testing::TestParamInfo<SpeedCase>& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST(SpeedMode, ProductIsRoundedOnceFromDouble) {
  // Rounding X × 70 to single before multiplying by Y would give a different count here.
  const float x = 14.853730f, y = 14.9609375f;
  const float viaDouble = static_cast<float>(static_cast<double>(x) * 70.0 * y);
  RunState s;
  applyPointerMove(s, x, y);
  EXPECT_EQ(std::get<float>(s.pauseCount), viaDouble);
}

TEST(SpeedMode, NonFiniteProductIsAFloatingPointErrorAndKeepsTheCount) {
  const float big = std::numeric_limits<float>::max();
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Bad {
    float x, y;
  };
  for (const Bad b : {Bad{big, big}, Bad{big, 2.0f}, Bad{-big, 3.0f}, Bad{inf, 1.0f}, Bad{nan, 1.0f},
                      Bad{0.0f, inf}, Bad{1.0f, nan}}) {
    RunState s;
    s.pauseCount = std::int32_t{80'000};
    EXPECT_EQ(applyPointerMove(s, b.x, b.y), InputOutcome::floatingPointError) << b.x << " " << b.y;
    EXPECT_EQ(std::get<std::int32_t>(s.pauseCount), 80'000);
  }
}

struct ScrubCase {
  const char* name;
  float lastY;  // lastScrubY before the move
  float y;
  int expectCommand;
};

// Test output names the row.
void PrintTo(const ScrubCase& c, std::ostream* os) { *os << c.name; }

class ScrubMode : public testing::TestWithParam<ScrubCase> {};

TEST_P(ScrubMode, DirectionOfYDecidesTheStep) {
  const ScrubCase& c = GetParam();
  RunState s;
  s.mouseMode = 1;
  s.lastScrubY = c.lastY;
  s.command = 1;
  s.pauseCount = 3.0f;
  applyPointerMove(s, 5.0f, c.y);
  EXPECT_EQ(s.command, c.expectCommand);
  EXPECT_EQ(s.lastScrubY, c.y);
  ASSERT_TRUE(std::holds_alternative<std::int32_t>(s.pauseCount));
  EXPECT_EQ(std::get<std::int32_t>(s.pauseCount), 80'000);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ScrubMode, testing::Values(
  ScrubCase{"DownStepsForward",       3.0f, 4.0f,   2},
  ScrubCase{"UpStepsBack",            3.0f, 2.5f,  -2},
  ScrubCase{"SidewaysStepsForward",   3.0f, 3.0f,   2},
  ScrubCase{"FirstMoveFromUnsetY",    0.0f, 0.0f,   2},
  ScrubCase{"AboveThePictureIsBack",  0.0f, -0.1f, -2},
  ScrubCase{"TinyRiseIsBack",         7.5f, std::nextafter(7.5f, 0.0f), -2}),
  [](const testing::TestParamInfo<ScrubCase>& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST(ScrubMode, HugeCoordinatesNeverRaiseTheFloatingPointError) {
  RunState s;
  s.mouseMode = 1;
  EXPECT_EQ(applyPointerMove(s, std::numeric_limits<float>::max(), std::numeric_limits<float>::max()),
            InputOutcome::handled);
}

TEST(Click, SetsTheMotionAsideAndPutsItBack) {
  RunState s;
  s.command = 1;
  s.forwardRun = 1;
  s.reverseRun = 0;
  s.phase = 3;
  s.liftLevel = 1;
  applyClick(s);
  EXPECT_EQ(s.mouseMode, 1);
  // Scrubbing changes the motion...
  applyPointerMove(s, 1, 2);
  s.command = 0;
  s.forwardRun = 0;
  s.phase = 9;
  s.liftLevel = 2;
  applyClick(s);
  // ...the second click puts the command and the run flags back, and nothing else.
  EXPECT_EQ(s.mouseMode, 0);
  EXPECT_EQ(s.command, 1);
  EXPECT_EQ(s.forwardRun, 1);
  EXPECT_EQ(s.reverseRun, 0);
  EXPECT_EQ(s.phase, 9);
  EXPECT_EQ(s.liftLevel, 2);
  EXPECT_EQ(std::get<std::int32_t>(s.pauseCount), 80'000);
  EXPECT_EQ(s.lastScrubY, 2.0f);
}

TEST(Click, LeavingScrubModeDoesNotTakeNewCopies) {
  RunState s;
  s.command = 3;
  applyClick(s);  // sets the command 3 aside
  s.command = -1;
  s.reverseRun = 1;
  applyClick(s);
  EXPECT_EQ(s.command, 3);
  EXPECT_EQ(s.reverseRun, 0);
  EXPECT_EQ(s.savedCommand, 3);
}

TEST(DoubleClick, AlwaysQuits) {
  RunState s;
  EXPECT_EQ(applyDoubleClick(s), InputOutcome::quit);
  s.mouseMode = 1;
  EXPECT_EQ(applyDoubleClick(s), InputOutcome::quit);
}

}  // namespace
}  // namespace velmirun
