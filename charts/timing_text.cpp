/*
 * Builds the sentences that state the timing principle from a TimingChange. degrees() and
 * setting() format numbers, spanAbove() phrases one lift threshold for the highest and lowest
 * settings, and timingPrinciple() fills the template. The seat angles and seat duration come from
 * the highest setting alone.
 */
#include "charts/timing_text.h"

#include "model/lift_setting.h"

namespace velmirun::tool {

namespace mech = mechanism;

namespace {

// One decimal with a degree sign, so 73.34 becomes "73.3°"; setting() prints a whole number, so
// 2.0 becomes "setting 2".
QString degrees(double value) { return QString("%1°").arg(value, 0, 'f', 1); }
QString setting(double value) { return QString("setting %1").arg(value, 0, 'f', 0); }

// "above 1 mm it is open for 116.2° at setting 2 but only 73.3° at setting 0", or what
// stands in for a setting that never gets that high.
QString spanAbove(double liftMm, const std::optional<double>& highest, const std::optional<double>& lowest) {
  // With no span at the highest setting, the lowest setting's span is not consulted at all.
  if (!highest) return QString("no setting lifts the valve above %1 mm at this scale").arg(liftMm);
  QString text = QString("above %1 mm it is open for %2 cam at %3")
                     .arg(liftMm)
                     .arg(degrees(*highest), setting(mech::kHighestLiftSetting));
  // A missing span at the lowest setting is reported as the valve never reaching that lift.
  if (lowest)
    text += QString(" but only %1 at %2").arg(degrees(*lowest), setting(mech::kLowestLiftSetting));
  else
    text += QString(", and at %1 the valve never gets that high").arg(setting(mech::kLowestLiftSetting));
  return text;
}

}  // namespace

// The first arg call fills %1 to %6; the second fills %7 to %9, because arg replaces the
// lowest-numbered markers still left.
QString timingPrinciple(const mech::TimingChange& change) {
  const mech::SettingTiming& high = change.highest;
  return QString(
             "The valve leaves its seat at %1 and meets it again at %2 cam at every lift setting: the timing at the "
             "seat, and the %3 cam (%4 crank) between, stay constant. The span above a working lift does not; it "
             "shrinks with the lift: %5; %6. The peak comes %7 earlier at %8 than at %9.")
      .arg(degrees(high.opens), degrees(high.closes), degrees(high.seatDuration),
           degrees(mech::crankDegrees(high.seatDuration)),
           spanAbove(mech::kWorkingLiftMm, high.aboveWorkingLift, change.lowest.aboveWorkingLift),
           spanAbove(mech::kNearSeatLiftMm, high.aboveNearSeat, change.lowest.aboveNearSeat),
           degrees(change.peakEarlier()), setting(mech::kHighestLiftSetting),
           setting(mech::kLowestLiftSetting));
}

}  // namespace velmirun::tool
