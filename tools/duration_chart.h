#pragma once

// What the mechanism is for, in one chart: over the control piece's whole range the valve
// opens and closes at the same cam angles while its peak lift grows ("constant duration,
// variable lift").

#include <QPainter>
#include <QSize>

#include <vector>

namespace velmirun::tool {

inline constexpr QSize kDurationChartSize{960, 600};

// Opening, closing and peak of the valve at one lift setting.
struct DurationPoint {
  double setting = 0.0;            // lift setting 0..2
  double controlPieceAngle = 0.0;  // degrees
  double opens = 0.0;              // cam angle, degrees
  double closes = 0.0;             // cam angle, degrees
  double peakLift = 0.0;           // px
};

// `count` settings evenly over 0..2, both ends included.
std::vector<DurationPoint> sampleDurations(int count = 41);

// Paints the chart over a white kDurationChartSize area.
void paintDurationChart(QPainter& painter, const std::vector<DurationPoint>& points);

}  // namespace velmirun::tool
