/*
 * Samples how the opening and closing cam angles, the span above the working lift and the peak
 * lift change across the lift-setting range, and draws them as a two-panel chart with captions.
 * sampleDurations builds one DurationPoint per evenly spaced setting. The text and painting code
 * read those points in order and take the first and last as the ends of the range for their
 * summaries. The upper panel plots seat and working-lift angles around a filled band, and the
 * lower panel plots peak lift in millimetres.
 */
#include "charts/duration_chart.h"

#include <algorithm>
#include <cmath>

#include "charts/plot_axes.h"
#include "model/lift_setting.h"
#include "model/side_by_side.h"
#include "model/mechanism.h"
#include "model/valve_motion.h"
#include "model/valve_timing.h"

namespace velmirun::tool {

namespace mech = mechanism;

// Settings run evenly from 0 at i = 0 to kHighestLiftSetting at i = count - 1; for example, with
// count 5 and a highest setting of 2 they are 0, 0.5, 1, 1.5 and 2. count must be at least 2 for
// the division.
std::vector<DurationPoint> sampleDurations(const mech::PhysicalScale& scale, int count) {
  const double oneMm = scale.liftPx(mech::kWorkingLiftMm);
  return mappedSideBySide<DurationPoint>(size_t(count), [count, oneMm](size_t i) {
    const double setting = mech::kHighestLiftSetting * double(i) / (count - 1);
    const double angle = mech::controlPieceAngleForSetting(setting);
    const mech::ValveMotion motion(angle);
    const auto above = motion.durationAbove(oneMm);
    return DurationPoint{setting,     angle,        motion.opens(),   motion.closes(),
                         above.opens, above.closes, motion.peakLift()};
  });
}

// The starting span comes from the first point that reaches the working lift, and the closing span
// from the last point, the highest setting.
QString durationAboveText(const std::vector<DurationPoint>& points) {
  const auto firstAbove = std::find_if(points.begin(), points.end(),
                                       [](const DurationPoint& d) { return d.reachesWorkingLift(); });
  if (firstAbove == points.end())
    return QString("above %1 mm: no setting lifts the valve that far at this scale")
        .arg(mech::kWorkingLiftMm);
  const DurationPoint& last = points.back();
  // The from-setting clause appears only when the working lift is first reached past the lowest
  // setting; otherwise it is left empty.
  const QString from = firstAbove->setting > mech::kLowestLiftSetting
                           ? QString(" from setting %1 on").arg(firstAbove->setting, 0, 'f', 2)
                           : QString();
  return QString("above %1 mm (dashed)%2: %3° → %4° cam, longer as the lift grows")
      .arg(mech::kWorkingLiftMm)
      .arg(from)
      .arg(mech::camSpanDegrees(firstAbove->opens1mm, firstAbove->closes1mm), 0, 'f', 1)
      .arg(mech::camSpanDegrees(last.opens1mm, last.closes1mm), 0, 'f', 1);
}

void paintDurationChart(QPainter& p, const std::vector<DurationPoint>& points,
                        const mech::PhysicalScale& scale) {
  p.save();
  const double width = kDurationChartSize.width();
  beginChart(
      p, kDurationChartSize, "Constant duration, variable lift",
      "opening and closing cam angle at the seat (solid) and above 1 mm (dashed), and peak valve lift, as the "
      "lift setting runs from 0 to 2");
  // With no points, only what beginChart drew remains, and the painter is restored before
  // returning.
  if (points.empty()) return p.restore();

  const AxisRange x{mech::kLowestLiftSetting, mech::kHighestLiftSetting, 0.25};
  double peak = 0.0, earliest = 360.0, latest = 0.0;
  for (const DurationPoint& point : points) {
    peak = std::max(peak, scale.liftMm(point.peakLift));
    earliest = std::min(earliest, point.opens);
    latest = std::max(latest, point.closes);
  }
  const QRectF upper(110, 70, width - 200, 250);
  const QRectF lower(110, 356, width - 200, 150);
  // Pads 20° beyond the earliest opening and latest closing so the band keeps clear of the panel
  // edges, then asks niceRange for about six ticks.
  const AxisRange camRange = niceRange(earliest - 20.0, latest + 20.0, 6);
  const PlotAxes angles(upper, x, camRange);
  const PlotAxes lifts(lower, x, niceRange(0.0, peak, 4));
  angles.draw(p, "", "cam angle, cam degrees", false);
  lifts.draw(p, "lift setting (the control piece turned from level 0 to level 2)", "peak lift, mm");

  const QColor opening(40, 120, 60), closing(120, 60, 160), lift(200, 50, 60);
  // Draws one series as a path clipped to its panel. With only set, points that never reach the
  // working lift break the path, leaving a gap instead of a line joined across settings that have
  // no value.
  const auto line = [&](const PlotAxes& axes, const QColor& colour, Qt::PenStyle style, auto value,
                        bool only) {
    QPainterPath path;
    bool started = false;
    for (const DurationPoint& point : points) {
      if (only && !point.reachesWorkingLift()) {
        started = false;
        continue;
      }
      const QPointF at = axes.at(point.setting, value(point));
      started ? path.lineTo(at) : path.moveTo(at);
      started = true;
    }
    p.save();
    p.setClipRect(axes.area());
    p.setPen(QPen(colour, 2.0, style));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
  };
  // The open span as a band between the two lines.
  QPainterPath band;
  // The band runs forward along the opening angles and back along the closing angles, so the
  // closed path encloses the open span at every setting.
  band.moveTo(angles.at(points.front().setting, points.front().opens));
  for (const DurationPoint& point : points) band.lineTo(angles.at(point.setting, point.opens));
  for (auto it = points.rbegin(); it != points.rend(); ++it) band.lineTo(angles.at(it->setting, it->closes));
  band.closeSubpath();
  const QColor bandColour(230, 236, 250);
  p.fillPath(band, bandColour);
  line(
      angles, opening, Qt::SolidLine, [](const DurationPoint& d) { return d.opens; }, false);
  line(
      angles, closing, Qt::SolidLine, [](const DurationPoint& d) { return d.closes; }, false);
  line(
      angles, opening, Qt::DashLine, [](const DurationPoint& d) { return d.opens1mm; }, true);
  line(
      angles, closing, Qt::DashLine, [](const DurationPoint& d) { return d.closes1mm; }, true);
  line(
      lifts, lift, Qt::SolidLine, [&](const DurationPoint& d) { return scale.liftMm(d.peakLift); }, false);

  // Level marks along the top of each panel.
  p.setFont(plotFont(12));
  // Levels 0, 1 and 2 sit at settings 0, 1 and 2. The outer labels are aligned inward so their 160
  // px boxes stay inside the panel: level 0's box starts 4 px right of its mark, and level 2's
  // ends 4 px left of it. The middle label is centred.
  for (int level = 0; level < 3; ++level) {
    const double setting = level;
    angles.marker(p, setting, levelColour(level));
    lifts.marker(p, setting, levelColour(level));
    p.setPen(levelColour(level));
    const double x0 = angles.at(setting, 0).x();
    const Qt::Alignment side = level == 0 ? Qt::AlignLeft : level == 2 ? Qt::AlignRight : Qt::AlignHCenter;
    const double boxLeft = level == 0 ? x0 + 4 : level == 2 ? x0 - 164 : x0 - 80;
    p.drawText(QRectF(boxLeft, upper.top() - 16, 160, 14), side,
               QString("level %1 (control piece %2°)")
                   .arg(level)
                   .arg(mech::controlPieceAngleForLevel(level), 0, 'f', 0));
  }
  // Labels outside the band: opening below its line, closing above its line.
  const DurationPoint &first = points.front(), &last = points.back();
  const auto span = [](double from, double to) { return mech::camSpanDegrees(from, to); };
  p.setFont(plotFont(12));
  p.setPen(opening);
  // The opening label sits below the lower of the two end opening angles, and the closing label
  // above the higher closing angle, which keeps both outside the band.
  const double openY = angles.at(0, std::min(first.opens, last.opens)).y();
  p.drawText(
      QRectF(upper.left() + 8, openY + 4, 420, 16), Qt::AlignLeft,
      QString("opens (solid: zero lift) %1° → %2°").arg(first.opens, 0, 'f', 1).arg(last.opens, 0, 'f', 1));
  p.setPen(closing);
  const double closeY = angles.at(0, std::max(first.closes, last.closes)).y();
  p.drawText(QRectF(upper.left() + 8, closeY - 20, 420, 16), Qt::AlignLeft,
             QString("closes (solid: zero lift) %1° → %2°")
                 .arg(first.closes, 0, 'f', 1)
                 .arg(last.closes, 0, 'f', 1));
  // The durations in the middle of the band, on a patch of the band's colour so the dashed
  // lines never run through the words where they close in on the middle.
  const double bandMiddle = angles.at(0, 0.5 * (first.opens + first.closes)).y();
  const QString durations = QString("open for %1° → %2° cam (%3° → %4° crank) at the seat;\n%5")
                                .arg(span(first.opens, first.closes), 0, 'f', 1)
                                .arg(span(last.opens, last.closes), 0, 'f', 1)
                                .arg(2 * span(first.opens, first.closes), 0, 'f', 1)
                                .arg(2 * span(last.opens, last.closes), 0, 'f', 1)
                                .arg(durationAboveText(points));
  const QRectF durationsBox(upper.center().x() - 300, bandMiddle - 18, 600, 36);
  // The patch is sized from the text's own bounding rectangle plus a small margin, so it covers
  // the two lines whatever their length.
  p.fillRect(p.boundingRect(durationsBox, Qt::AlignCenter, durations).adjusted(-6, -2, 6, 2), bandColour);
  p.setPen(Qt::black);
  p.drawText(durationsBox, Qt::AlignCenter, durations);
  p.setPen(lift);
  p.drawText(QRectF(lower.left() + 8, lower.top() + 6, 400, 16), Qt::AlignLeft,
             QString("peak lift %1 mm → %2 mm")
                 .arg(scale.liftMm(first.peakLift), 0, 'f', 2)
                 .arg(scale.liftMm(last.peakLift), 0, 'f', 2));
  p.setPen(Qt::black);
  p.drawText(QRectF(10, kDurationChartSize.height() - 40, width - 20, 18), Qt::AlignCenter,
             assumptionsText(scale));
  p.restore();
}

}  // namespace velmirun::tool
