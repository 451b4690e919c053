// What the charts and the handout say about the valve's timing: the numbers are the model's,
// and a span the valve never reaches is said plainly, not shown as zero degrees.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "charts/duration_chart.h"
#include "charts/timing_text.h"
#include "model/lift_setting.h"
#include "model/valve_timing.h"

namespace {

namespace mech = velmirun::mechanism;
namespace tool = velmirun::tool;

QString degrees(double value) { return QString::number(value, 'f', 1) + "°"; }

TEST(DurationAboveWorkingLift, NamesTheSpanFromTheFirstSettingThatGetsThereOrSaysNoneDoes) {
  const struct {
    double millimetresPerPixel;
    bool anyReaches;
    bool fromLowest;  // setting 0 already gets there
  } cases[] = {
      {mech::kDefaultMillimetresPerPixel, true, true},
      {0.05, true, false},  // 0.33 mm at setting 0, 2.3 mm at setting 2
      {0.001, false, false},
      {mech::kDefaultMillimetresPerPixel * 0.1, false, false},  // 1 mm just above the largest lift
  };
  for (const auto& c : cases) {
    const mech::PhysicalScale scale{c.millimetresPerPixel, 3000.0};
    const std::vector<tool::DurationPoint> points = tool::sampleDurations(scale);
    const QString text = tool::durationAboveText(points);
    const std::string where = QString("at %1 mm/px: %2").arg(c.millimetresPerPixel).arg(text).toStdString();
    EXPECT_TRUE(text.startsWith("above 1 mm")) << where;
    EXPECT_FALSE(text.contains("0.0°")) << where;
    if (!c.anyReaches) {
      EXPECT_TRUE(text.contains("no setting lifts the valve that far")) << where;
      continue;
    }
    const mech::SettingTiming highest = mech::settingTiming(mech::kHighestLiftSetting, scale);
    ASSERT_TRUE(highest.aboveWorkingLift) << where;
    EXPECT_TRUE(text.contains(degrees(*highest.aboveWorkingLift))) << where;
    EXPECT_EQ(text.contains("from setting"), !c.fromLowest) << where;
    if (c.fromLowest) {
      const mech::SettingTiming lowest = mech::settingTiming(mech::kLowestLiftSetting, scale);
      ASSERT_TRUE(lowest.aboveWorkingLift) << where;
      EXPECT_TRUE(
          text.contains(degrees(*lowest.aboveWorkingLift) + " → " + degrees(*highest.aboveWorkingLift)))
          << where;
    }
  }
}

// Seat timing constant; the spans above 1 mm and 0.1 mm at both ends of the range, or what a
// setting never reaches; the peak's move. Every number as the model gives it at that scale.
TEST(TimingPrinciple, StatesTheSeatTimingAndTheSpansAboveTheWorkingLiftsInTheModelsNumbers) {
  const struct {
    double millimetresPerPixel;
    const char* workingLift;  // what it says above 1 mm
    const char* nearSeat;     // and above 0.1 mm
  } cases[] = {
      {mech::kDefaultMillimetresPerPixel, "but only", "but only"},
      {0.05, "and at setting 0 the valve never gets that high", "but only"},
      {0.001, "no setting lifts the valve above 1 mm at this scale",
       "no setting lifts the valve above 0.1 mm at this scale"},
  };
  for (const auto& c : cases) {
    const mech::PhysicalScale scale{c.millimetresPerPixel, 3000.0};
    const mech::TimingChange change = mech::timingChange(scale);
    const QString text = tool::timingPrinciple(change);
    const std::string where = QString("at %1 mm/px: %2").arg(c.millimetresPerPixel).arg(text).toStdString();
    EXPECT_TRUE(text.contains("leaves its seat at " + degrees(change.highest.opens) +
                              " and meets it again at " + degrees(change.highest.closes)))
        << where;
    EXPECT_NEAR(change.lowest.opens, change.highest.opens, 0.05) << where;
    EXPECT_NEAR(change.lowest.closes, change.highest.closes, 0.05) << where;
    EXPECT_TRUE(text.contains(c.workingLift)) << where;
    EXPECT_TRUE(text.contains(c.nearSeat)) << where;
    EXPECT_FALSE(text.contains(" 0.0°")) << where;
    for (const auto& [highest, lowest] :
         {std::pair{change.highest.aboveWorkingLift, change.lowest.aboveWorkingLift},
          std::pair{change.highest.aboveNearSeat, change.lowest.aboveNearSeat}}) {
      if (highest) {
        EXPECT_TRUE(text.contains("open for " + degrees(*highest) + " cam at setting 2")) << where;
      }
      if (lowest) {
        EXPECT_TRUE(text.contains("but only " + degrees(*lowest) + " at setting 0")) << where;
      }
      if (highest && lowest) {
        EXPECT_LT(*lowest, *highest) << where;
      }
    }
    EXPECT_GT(change.peakEarlier(), 0.0) << where;
    EXPECT_TRUE(text.contains("peak comes " + degrees(change.peakEarlier()) + " earlier at setting 2"))
        << where;
  }
}

}  // namespace
