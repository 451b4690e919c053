/*
 * Draws the static-force chart. For each lift level it builds a ValveMotion and samples forcesAt
 * every half cam degree across openCamWindow's span. It stacks three panels on that shared
 * cam-angle axis: pressure angle, the three contact loads, and cam torque. The pressure panel
 * shades what lies outside the union of the levels' open spans, draws the ± guideline across that
 * union, and draws each level as two signed strokes from pressureStrokes. A legend, notes and the
 * assumptions line follow, and forcesCaption reuses curvatureText so the chart and the handout
 * word the radii alike.
 */
#include "charts/forces_chart.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/motion_diagrams.h"
#include "charts/plot_axes.h"
#include "model/forces.h"
#include "model/frame_slots.h"
#include "model/mechanism.h"
#include "model/valve_motion.h"

namespace velmirun::tool {

namespace mech = mechanism;

namespace {

// What the cam's radii mean for following it and for grinding it; the chart and its caption
// say it in the same words.
QString curvatureText(const mech::PhysicalScale& scale) {
  // The model gives the radii in its own units; scale.liftMm turns them into millimetres, the same
  // conversion used for lift. The first three are printed to two decimals, the concave radius to
  // one.
  return QString("The cam's smallest convex radius is %1 mm beside the roller's %2 mm; the roller centre's path "
                 "bends no tighter than their sum, %3 mm, more than the roller's radius, so the roller follows "
                 "the outline without undercut. The concave flanks' smallest radius is %4 mm: the grinding "
                 "wheel's radius must not exceed it.")
      .arg(scale.liftMm(mech::smallestCamRadiusOfCurvature()), 0, 'f', 2)
      .arg(scale.liftMm(mech::kRollerRadius), 0, 'f', 2)
      .arg(scale.liftMm(mech::smallestPitchRadiusOfCurvature()), 0, 'f', 2)
      .arg(scale.liftMm(mech::smallestConcaveCamRadius()), 0, 'f', 1);
}

// One level's pressure angle as two lines, the rise and the fall, each from its ends'
// exact cam angles: the sign turns over at the peak, and none is drawn while the valve is shut.
std::vector<QPolygonF> pressureStrokes(const mech::ValveMotion& motion, const PlotAxes& axes) {
  // size drops the sign so that stroke can apply its own: + from opening to peak, − from peak to
  // closing.
  const auto size = [&](double a) { return std::abs(mech::forcesAt(motion, a).pressureAngle); };
  const auto stroke = [&](double from, double to, double sign) {
    QPolygonF line;
    line << axes.at(from, sign * size(from));
    // The interior points lie on the half-degree grid strictly after `from`: floor(from·2+1)/2 is
    // the next multiple of 0.5 above it. For example 37.3 gives floor(75.6)/2 = 37.5, and 37.5
    // gives floor(76)/2 = 38. The two ends are added at their exact angles, so the rise and the
    // fall meet at the peak.
    for (double a = std::floor(from * 2.0 + 1.0) / 2.0; a < to; a += 0.5) line << axes.at(a, sign * size(a));
    line << axes.at(to, sign * size(to));
    return line;
  };
  // Rise first, then fall, both evaluated from the same motion.
  return {stroke(motion.opens(), motion.peakAngle(), 1.0), stroke(motion.peakAngle(), motion.closes(), -1.0)};
}

}  // namespace

void paintForcesChart(QPainter& p, const mech::PhysicalScale& scale) {
  p.save();
  beginChart(p, kForcesChartSize, "Forces through the train at the three lift levels",
             "static forces from the kinematics, per unit valve force: no masses, no friction");
  const CamWindow window = openCamWindow();
  std::vector<mech::ValveMotion> motions;
  std::vector<std::vector<mech::ForcePoint>> curves(kLiftLevels);
  for (int level = 0; level < kLiftLevels; ++level) {
    // Each motion is kept so that pressureStrokes and the legend can evaluate it later. Sample k
    // of a curve is at window.from + 0.5k, and draw rebuilds its x from that. wrapDegrees is
    // applied only to the angle passed to forcesAt. The 1e-9 lets window.to itself in despite the
    // accumulated 0.5 steps.
    motions.emplace_back(mech::controlPieceAngleForLevel(level));
    for (double a = window.from; a <= window.to + 1e-9; a += 0.5)
      curves[size_t(level)].push_back(mech::forcesAt(motions.back(), mech::wrapDegrees(a)));
  }
  // The span where some level's valve is off its seat and load passes the cam.
  double opens = window.to, closes = window.from;
  // opens starts at window.to and closes at window.from, so the first motion replaces both. The
  // result is the earliest opening and latest closing over all levels, which bound the shading and
  // the guideline.
  for (const mech::ValveMotion& motion : motions)
    opens = std::min(opens, motion.opens()), closes = std::max(closes, motion.closes());

  const double left = 120.0, right = kForcesChartSize.width() - 60.0;
  const double top = 86.0, gap = 30.0, height = 156.0;
  // The seed bounds are widened by every sample of every level, then niceRange rounds to about
  // four ticks. The seeds keep ±(guideline+5)° on the pressure axis, 0..1 on the load axis and
  // zero on the torque axis in view whatever the data.
  const auto range = [&](auto value, double low, double high) {
    for (const auto& curve : curves)
      for (const auto& f : curve) low = std::min(low, value(f)), high = std::max(high, value(f));
    return niceRange(low, high, 4);
  };
  // Plots one value per level in the level's colour with the given pen style, clipped to the panel
  // so values past the rounded range stay inside it.
  const auto draw = [&](const PlotAxes& axes, auto value, Qt::PenStyle style) {
    p.save();
    p.setClipRect(axes.area());
    for (int level = 0; level < kLiftLevels; ++level) {
      QPainterPath path;
      const auto& curve = curves[size_t(level)];
      for (size_t k = 0; k < curve.size(); ++k) {
        const QPointF at = axes.at(window.from + 0.5 * double(k), value(curve[k]));
        k == 0 ? path.moveTo(at) : path.lineTo(at);
      }
      p.setPen(QPen(levelColour(level), 1.8, style, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    }
    p.restore();
  };

  // Pressure angle over the open span only, with the guideline either side of zero there.
  const auto pressure = [](const mech::ForcePoint& f) {
    // Rest samples count as zero so the shut spans never widen the pressure axis. This lambda
    // feeds only range; the lines themselves come from pressureStrokes.
    return f.stroke == mech::Stroke::Rest ? 0.0 : f.pressureAngle;
  };
  const PlotAxes angleAxes(
      QRectF(left, top, right - left, height), {window.from, window.to, 10.0},
      range(pressure, -mech::kPressureAngleGuideline - 5, mech::kPressureAngleGuideline + 5));
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(236, 236, 236));
  const QRectF area = angleAxes.area();
  // Shading runs from the area's left edge to the earliest opening and from the latest closing to
  // the right edge, each part labelled "valve shut".
  const double openLeft = angleAxes.at(opens, 0).x(), openRight = angleAxes.at(closes, 0).x();
  p.drawRect(QRectF(area.left(), area.top(), openLeft - area.left(), area.height()));
  p.drawRect(QRectF(openRight, area.top(), area.right() - openRight, area.height()));
  p.setPen(QColor(110, 110, 110));
  p.setFont(plotFont(11));
  p.drawText(QRectF(area.left(), area.top() + 4, openLeft - area.left(), 14), Qt::AlignCenter, "valve shut");
  p.drawText(QRectF(openRight, area.top() + 4, area.right() - openRight, 14), Qt::AlignCenter, "valve shut");
  p.restore();
  angleAxes.draw(p, "", "pressure angle, °", false);
  angleAxes.drawCrankDegrees(p);
  p.save();
  p.setPen(QPen(QColor(200, 0, 0), 1.2, Qt::DashLine));
  p.setFont(plotFont(11));
  // Both guidelines span only the open range, and their labels sit to the right of the latest
  // closing.
  for (const double g : {mech::kPressureAngleGuideline, -mech::kPressureAngleGuideline}) {
    p.drawLine(angleAxes.at(opens, g), angleAxes.at(closes, g));
    p.drawText(QRectF(openRight + 4, angleAxes.at(0, g).y() - 7, right - openRight - 6, 14),
               Qt::AlignLeft | Qt::AlignVCenter, QString("%1° guideline").arg(tickText(g)));
  }
  p.restore();
  p.save();
  p.setClipRect(angleAxes.area());
  p.setBrush(Qt::NoBrush);
  for (int level = 0; level < kLiftLevels; ++level) {
    p.setPen(QPen(levelColour(level), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // pressureStrokes is used instead of draw so each line breaks at its peak and ends at the
    // exact seat angles. The clip keeps it inside the panel as draw does.
    for (const QPolygonF& line : pressureStrokes(motions[size_t(level)], angleAxes)) p.drawPolyline(line);
  }
  p.restore();

  // The three loads: one line style each.
  const auto most = [](const mech::ForcePoint& f) {
    // The load axis is sized to the largest of the three loads at each sample, so all three lines
    // fit one scale.
    return std::max({f.camLoad, f.guideLoad, f.rollerLoad});
  };
  const PlotAxes loadAxes(QRectF(left, top + height + gap, right - left, height),
                          {window.from, window.to, 10.0}, range(most, 0.0, 1.0));
  loadAxes.draw(p, "", "load ÷ valve force", false);
  draw(
      loadAxes, [](const mech::ForcePoint& f) { return f.camLoad; }, Qt::SolidLine);
  draw(
      loadAxes, [](const mech::ForcePoint& f) { return f.guideLoad; }, Qt::DashLine);
  draw(
      loadAxes, [](const mech::ForcePoint& f) { return f.rollerLoad; }, Qt::DotLine);

  // Torque in N·mm per N of valve force (the model's px scaled to mm).
  const auto torque = [&](const mech::ForcePoint& f) { return scale.liftMm(f.camTorque); };
  const PlotAxes torqueAxes(QRectF(left, top + 2 * (height + gap), right - left, height),
                            {window.from, window.to, 10.0}, range(torque, 0.0, 0.0));
  torqueAxes.draw(p, "cam angle, cam degrees (crank degrees along the top)", "cam torque, N·mm per N", true);
  draw(torqueAxes, torque, Qt::SolidLine);

  // Legend and the notes.
  p.setFont(plotFont(12));
  // The legend row sits 166 px above the page bottom. Level entries are 140 px apart from the left
  // edge, and the three load styles start 440 px in, 190 px apart.
  const double legendY = kForcesChartSize.height() - 166.0;
  for (int level = 0; level < kLiftLevels; ++level) {
    drawLegendEntry(p, QPointF(left + level * 140, legendY), QPen(levelColour(level), 2.4), 100,
                    QString("level %1").arg(level));
  }
  const struct {
    Qt::PenStyle style;
    const char* name;
  } loads[] = {{Qt::SolidLine, "at the cam"},
               {Qt::DashLine, "on the guide face"},
               {Qt::DotLine, "between the rollers"}};
  for (int i = 0; i < 3; ++i) {
    drawLegendEntry(p, QPointF(left + 440 + i * 190, legendY), QPen(Qt::black, 1.8, loads[i].style), 150,
                    loads[i].name);
  }
  const QString notes[] = {
      QString(
          "Pressure angle: + while the cam lifts, − while it lets the train down, so each line breaks at its "
          "peak lift, where the roller turns back; none while the valve is shut, as the seat then carries "
          "the valve force. The %1° guideline comes from followers that slide in a guide, where side load "
          "and friction can jam them; this roller rolls on its guide face and cannot jam, so a larger angle "
          "costs load: the cam load grows as 1/cos of it, and the guide face takes the side share.")
          .arg(tickText(mech::kPressureAngleGuideline)),
      curvatureText(scale),
      QString("Static forces from the kinematics, per unit valve force. Torque = valve force × d(lift)/d(cam "
              "angle in radians).")};
  // Each note is measured with boundingRect against a 200 px tall box, drawn at its wrapped
  // height, and the next one starts 4 px below it.
  double y = legendY + 14;
  for (const QString& note : notes) {
    const QRectF box =
        p.boundingRect(QRectF(left, y, right - left, 200), Qt::AlignLeft | Qt::TextWordWrap, note);
    p.drawText(QRectF(left, y, right - left, box.height()), Qt::AlignLeft | Qt::TextWordWrap, note);
    y += box.height() + 4;
  }
  // The assumptions line sits at a fixed 30 px above the page bottom, not after the notes.
  p.drawText(QRectF(left, kForcesChartSize.height() - 30.0, right - left, 18),
             Qt::AlignLeft | Qt::AlignVCenter, assumptionsText(scale));
  p.restore();
}

QString forcesCaption(const mech::PhysicalScale& scale) {
  return QString(
             "Static forces from the kinematics, per unit valve force: the pressure angle at the cam against the "
             "usual 30° guideline, the loads at the cam, on the guide face and between the rollers, and the cam "
             "torque. The pressure angle is positive while the cam lifts the train, negative while it lets it "
             "down, and left out while the valve is shut. ") +
         curvatureText(scale);
}

}  // namespace velmirun::tool
