// The counted pause: how many count steps a pause count makes, and that the count ends.

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/frame_delay.h"

namespace velmirun {
namespace {

struct CountCase {
  const char* name;
  PauseCount pauseCount;
  std::int64_t steps;
};

// Test output names the row.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class CountSteps : public testing::TestWithParam<CountCase> {};

TEST_P(CountSteps, WholePartPlusOneFromZeroUp) {
  EXPECT_EQ(countStepsFor(GetParam().pauseCount), GetParam().steps);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CountSteps, testing::Values(
  CountCase{"Startup",               std::int32_t{1'000'000},      1'000'001},
  CountCase{"Scrub",                 std::int32_t{80'000},         80'001},
  CountCase{"ZeroCountsOnce",        std::int32_t{0},              1},
  CountCase{"NegativeWholeNone",     std::int32_t{-5},             0},
  CountCase{"LargestWhole",          std::numeric_limits<std::int32_t>::max(), 2'147'483'648LL},
  CountCase{"SmallFraction",         0.4f,                         1},
  CountCase{"TwoAndAHalf",           2.5f,                         3},
  CountCase{"PictureCentre",         3906.7346f,                   3907},
  CountCase{"PictureBottomRight",    15555.801f,                   15556},
  CountCase{"NegativeSingleNone",    -0.5f,                        0},
  CountCase{"NegativeZeroCountsOnce", -0.0f,                       1},
  CountCase{"AtTwoToThe24",          16777216.0f,                  16777217},
  CountCase{"AboveInt32Range",       3.0e9f,                       3'000'000'001LL},
  CountCase{"NotANumberNone",        std::numeric_limits<float>::quiet_NaN(), 0}),
  [](const testing::TestParamInfo<CountCase>& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST(Pause, EndsAboveTwoToThe24WhereASingleCounterWouldStick) {
  // 2^24 + 2 is the next float after 2^24; a float counter would stall at 2^24 forever.
  countUpTo(16777218.0f);
  SUCCEED();
}

TEST(Pause, CountsThenPumpsExactlyOnce) {
  int pumps = 0;
  frameDelay(PauseCount{std::int32_t{1000}}, [&] { ++pumps; });
  EXPECT_EQ(pumps, 1);
  frameDelay(PauseCount{-3.0f}, [&] { ++pumps; });
  EXPECT_EQ(pumps, 2);
}

TEST(Pause, TakesTheCountOnceBeforeThePump) {
  // A handler that changes the pause count inside the pump affects the next pause, not this one.
  PauseCount pauseCount = std::int32_t{5};
  std::vector<std::int64_t> seen;
  frameDelay(pauseCount, [&] {
    seen.push_back(countStepsFor(pauseCount));
    pauseCount = std::int32_t{-1};
  });
  EXPECT_EQ(seen, std::vector<std::int64_t>{6});
  EXPECT_EQ(countStepsFor(pauseCount), 0);
}

}  // namespace
}  // namespace velmirun
