#include "charts/forces_chart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/motion_diagrams.h"
#include "charts/plot_axes.h"
#include "model/forces.h"
#include "model/frame_slots.h"
#include "model/mechanism.h"

namespace velmirun::tool {

namespace mech = mechanism;

void paintForcesChart(QPainter& p, const mech::PhysicalScale& scale) {
  p.save();
  beginChart(p, kForcesChartSize, "Forces through the train at the three lift levels",
             "static forces from the kinematics, per unit valve force: no masses, no friction");
  const CamWindow window = openCamWindow();
  std::vector<std::vector<mech::ForcePoint>> curves(kLiftLevels);
  for (int level = 0; level < kLiftLevels; ++level)
    for (double a = window.from; a <= window.to + 1e-9; a += 0.5)
      curves[size_t(level)].push_back(
          mech::forcesAt(mech::controlPieceAngleForLevel(level), mech::wrapDegrees(a)));

  const double left = 120.0, right = kForcesChartSize.width() - 60.0;
  const double top = 86.0, gap = 30.0, height = 178.0;
  const auto range = [&](auto value, double low, double high) {
    for (const auto& curve : curves)
      for (const auto& f : curve) low = std::min(low, value(f)), high = std::max(high, value(f));
    return niceRange(low, high, 4);
  };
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

  // Pressure angle, with the guideline either side of zero.
  const auto pressure = [](const mech::ForcePoint& f) { return f.pressureAngle; };
  const PlotAxes angleAxes(
      QRectF(left, top, right - left, height), {window.from, window.to, 10.0},
      range(pressure, -mech::kPressureAngleGuideline - 5, mech::kPressureAngleGuideline + 5));
  angleAxes.draw(p, "", "pressure angle, °", false);
  angleAxes.drawCrankDegrees(p);
  p.save();
  p.setPen(QPen(QColor(200, 0, 0), 1.2, Qt::DashLine));
  p.setFont(plotFont(11));
  for (const double g : {mech::kPressureAngleGuideline, -mech::kPressureAngleGuideline}) {
    p.drawLine(angleAxes.at(window.from, g), angleAxes.at(window.to, g));
    p.drawText(QRectF(right - 206, angleAxes.at(0, g).y() + (g > 0 ? 2 : -16), 200, 14), Qt::AlignRight,
               QString("%1° guideline").arg(tickText(g)));
  }
  p.restore();
  draw(angleAxes, pressure, Qt::SolidLine);

  // The three loads: one line style each.
  const auto most = [](const mech::ForcePoint& f) {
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
  const double legendY = kForcesChartSize.height() - 86.0;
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
  p.drawText(
      QRectF(left, legendY + 12, right - left, 36), Qt::AlignLeft | Qt::TextWordWrap,
      QString("Static forces from the kinematics, per unit valve force. Torque = valve force × d(lift)/d(cam "
              "angle in radians). Smallest radius of curvature of the cam: %1 mm (convex).")
          .arg(scale.liftMm(mech::smallestCamRadiusOfCurvature()), 0, 'f', 2));
  p.drawText(QRectF(left, legendY + 52, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter,
             assumptionsText(scale));
  p.restore();
}

}  // namespace velmirun::tool
