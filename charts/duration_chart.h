#pragma once

// What the mechanism is for, in one chart: as the lift setting runs from 0 to 2 the valve
// opens and closes at the same cam angles while its peak lift grows ("constant duration,
// variable lift").

#include <QPainter>
#include <QSize>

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
  double opens1mm = 0.0;           // cam angles where the lift passes 1 mm; equal to the
  double closes1mm = 0.0;          //   peak angle where it never gets there
  double peakLift = 0.0;           // px
};

// `count` settings evenly over 0..2, both ends included; 1 mm at `scale`.
std::vector<DurationPoint> sampleDurations(const mechanism::PhysicalScale& scale, int count = 41);

// Paints the chart over a white kDurationChartSize area.
void paintDurationChart(QPainter& painter, const std::vector<DurationPoint>& points,
                        const mechanism::PhysicalScale& scale);

}  // namespace velmirun::tool
