/*
 * Collects the three diagrams that are drawn from model data: valve lift, valve motion and
 * constant duration. Each one pairs a name, a title and a size with a paint function that draws it
 * later.
 */
#include "tools/diagrams.h"

#include <memory>

#include "tools/duration_chart.h"
#include "tools/lift_plot.h"
#include "tools/motion_diagrams.h"

namespace velmirun::tool {

std::vector<Diagram> diagrams() {
  // The samples are computed once and held through shared_ptr. Every copy of a Diagram's paint
  // lambda then draws the same data, and the data lives as long as any copy does.
  const auto curves = std::make_shared<std::vector<LiftCurve>>(sampleLiftCurves());
  const auto durations = std::make_shared<std::vector<DurationPoint>>(sampleDurations());
  return {
      {"valve-lift",
       "Valve lift against cam angle at the three lift levels",
       {kLiftPlotWidth, kLiftPlotHeight},
       [curves](QPainter& p) { paintLiftPlot(p, *curves); }},
      {"valve-motion", "Valve lift, velocity, acceleration and jerk", kMotionDiagramSize,
       [](QPainter& p) { paintMotionDiagram(p); }},
      {"constant-duration", "Constant duration, variable lift", kDurationChartSize,
       [durations](QPainter& p) { paintDurationChart(p, *durations); }},
  };
}

}  // namespace velmirun::tool
