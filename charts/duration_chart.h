#pragma once

// What the mechanism is for, in one chart: as the lift setting runs from 0 to 2 the valve
// leaves and meets its seat at the same cam angles while its peak lift grows ("constant
// duration, variable lift"), and the span above 1 mm grows with the lift.

#include <QPainter>
#include <QSize>
#include <QString>

#include <vector>

#include "model/units.h"

namespace velmirun::tool {

inline constexpr QSize kDurationChartSize{960, 600};

// Opening, closing and peak of the valve at one lift setting.
struct DurationPoint {
  double setting = 0.0;            // lift setting 0..2
  double controlPieceAngle = 0.0;  // degrees
  double opens = 0.0;              // cam angle at zero lift, degrees
  double closes = 0.0;             // cam angle at zero lift, degrees
  double opens1mm = 0.0;           // cam angles where the lift passes the working lift (1 mm);
  double closes1mm = 0.0;          //   equal to the peak angle where it never gets there
  double peakLift = 0.0;           // px
  bool reachesWorkingLift() const { return closes1mm != opens1mm; }
};

// `count` settings evenly over 0..2, both ends included; 1 mm at `scale`.
std::vector<DurationPoint> sampleDurations(const mechanism::PhysicalScale& scale, int count = 41);

// What the chart says of the span above the working lift: from the first setting whose lift
// gets there to the last, or plainly that no setting gets there at this scale.
QString durationAboveText(const std::vector<DurationPoint>& points);

// Paints the chart over a white kDurationChartSize area.
void paintDurationChart(QPainter& painter, const std::vector<DurationPoint>& points,
                        const mechanism::PhysicalScale& scale);

}  // namespace velmirun::tool
