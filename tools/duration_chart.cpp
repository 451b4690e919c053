/*
 * Samples the valve's opening angle, closing angle and peak lift across the range of lift
 * settings, then paints them as one chart. The upper panel shows the open span as a band between
 * the opening and closing lines. The lower panel shows peak lift. Both panels use the same
 * control-piece-angle axis. sampleDurations supplies the points that paintDurationChart expects,
 * already in setting order.
 */
#include "tools/duration_chart.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/lift_setting.h"
#include "model/mechanism.h"
#include "model/valve_motion.h"
#include "tools/plot_axes.h"

namespace velmirun::tool {

namespace mech = mechanism;

std::vector<DurationPoint> sampleDurations(int count) {
  // The indices 0 to count − 1 are mapped in parallel. blockingMapped keeps the results in index
  // order, so the points come back ordered by setting.
  std::vector<int> indices(static_cast<size_t>(count));
  std::iota(indices.begin(), indices.end(), 0);
  const QList<DurationPoint> points =
      QtConcurrent::blockingMapped<QList<DurationPoint>>(indices, [count](int i) {
        // Both ends are included when count is at least 2. With 41 points, i = 20 lands at half of
        // kHighestLiftSetting.
        const double setting = mech::kHighestLiftSetting * i / (count - 1);
        const double angle = mech::controlPieceAngleForSetting(setting);
        // Each setting has its own ValveMotion, built from that setting's control-piece angle. The
        // setting, the angle and the three results are stored together as one point.
        const mech::ValveMotion motion(angle);
        return DurationPoint{setting, angle, motion.opens(), motion.closes(), motion.peakLift()};
      });
  return {points.begin(), points.end()};
}

void paintDurationChart(QPainter& p, const std::vector<DurationPoint>& points) {
  p.save();
  const double width = kDurationChartSize.width();
  beginChart(p, kDurationChartSize, "Constant duration, variable lift",
             "opening and closing cam angle and peak valve lift over the control piece's whole range");
  // With no points, only the title and frame are drawn. The painter state saved above is still
  // restored.
  if (points.empty()) return p.restore();

  // The control piece turns counterclockwise (to smaller angles) as the lift setting grows;
  // the axis runs the same way, so lift grows to the right.
  const double firstAngle = points.front().controlPieceAngle, lastAngle = points.back().controlPieceAngle;
  // The tick step takes the sign of the axis direction, so ticks run from the first angle to the
  // last even when the angles decrease.
  const AxisRange x{firstAngle, lastAngle, firstAngle > lastAngle ? -5.0 : 5.0};
  double peak = 0.0;
  for (const DurationPoint& point : points) peak = std::max(peak, point.peakLift);
  // Rounds the largest peak up to a multiple of 10, so a peak of 37.2 px gives a lift axis running
  // from 0 to 40.
  const double liftTop = std::ceil(peak / 10.0) * 10.0;

  // Two stacked panels share the left edge and the width. The upper one holds the cam angles and
  // the lower one the peak lift.
  const QRectF upper(110, 70, width - 200, 230);
  const QRectF lower(110, 330, width - 200, 190);
  const PlotAxes angles(upper, x, {0.0, 360.0, 60.0});
  const PlotAxes lifts(lower, x, {0.0, liftTop, 10.0});
  const QString xTitle = "control-piece angle, degrees (level 0 at 5°, level 1 at −10°, level 2 at −35°)";
  angles.draw(p, xTitle, "cam angle, degrees", false);
  lifts.draw(p, xTitle, "peak lift, px");

  // Finds the first pair of neighbouring points whose angles bracket `angle` and blends linearly
  // between them. Because t is a ratio, this works for falling angles too. Halfway between two
  // points gives their average. An angle outside every pair takes the last point's value.
  const auto interpolate = [&](double angle, double DurationPoint::*value) {
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const DurationPoint &a = points[i], &b = points[i + 1];
      const double t = (angle - a.controlPieceAngle) / (b.controlPieceAngle - a.controlPieceAngle);
      if (t >= 0.0 && t <= 1.0) return a.*value + (b.*value - a.*value) * t;
    }
    return points.back().*value;
  };
  // One step per gap between neighbouring points.
  const int steps = int(points.size()) - 1;
  const QColor opening(40, 120, 60), closing(120, 60, 160), lift(200, 50, 60);
  // The open span as a band between the two lines.
  QPainterPath band;
  band.moveTo(angles.at(points.front().controlPieceAngle, points.front().opens));
  for (const DurationPoint& point : points) band.lineTo(angles.at(point.controlPieceAngle, point.opens));
  for (auto it = points.rbegin(); it != points.rend(); ++it)
    band.lineTo(angles.at(it->controlPieceAngle, it->closes));
  band.closeSubpath();
  p.fillPath(band, QColor(230, 236, 250));
  angles.curve(p, opening, firstAngle, lastAngle, steps,
               [&](double a) { return interpolate(a, &DurationPoint::opens); });
  angles.curve(p, closing, firstAngle, lastAngle, steps,
               [&](double a) { return interpolate(a, &DurationPoint::closes); });
  lifts.curve(p, lift, firstAngle, lastAngle, steps,
              [&](double a) { return interpolate(a, &DurationPoint::peakLift); });

  // Level marks, and the figures at the two ends.
  p.setFont(plotFont(12));
  // Levels 0 to 2 are each marked at their own control-piece angle on both panels, with a label at
  // the top of the upper panel.
  for (int level = 0; level < 3; ++level) {
    const double a = mech::controlPieceAngleForLevel(level);
    angles.marker(p, a, levelColour(level));
    lifts.marker(p, a, levelColour(level));
    p.setPen(levelColour(level));
    p.drawText(QRectF(angles.at(a, 0).x() - 40, upper.top() + 4, 80, 16), Qt::AlignCenter,
               QString("level %1").arg(level));
  }
  p.setPen(opening);
  // Only the y coordinate from angles.at is used, to place the label just above the first opening
  // angle. The text gives the values at the first and last settings.
  p.drawText(QRectF(upper.left() + 8, angles.at(0, points.front().opens).y() - 20, 400, 16), Qt::AlignLeft,
             QString("opens at %1° .. %2°")
                 .arg(points.front().opens, 0, 'f', 1)
                 .arg(points.back().opens, 0, 'f', 1));
  p.setPen(closing);
  p.drawText(QRectF(upper.left() + 8, angles.at(0, points.front().closes).y() - 20, 400, 16), Qt::AlignLeft,
             QString("closes at %1° .. %2°")
                 .arg(points.front().closes, 0, 'f', 1)
                 .arg(points.back().closes, 0, 'f', 1));
  p.setPen(lift);
  p.drawText(QRectF(lower.left() + 8, lower.top() + 6, 400, 16), Qt::AlignLeft,
             QString("peak lift %1 px .. %2 px")
                 .arg(points.front().peakLift, 0, 'f', 1)
                 .arg(points.back().peakLift, 0, 'f', 1));
  p.restore();
}

}  // namespace velmirun::tool
