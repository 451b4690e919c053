/*
 * Builds the standalone lift plot in the model's own pixel units. sampleLiftCurves evaluates each
 * level's ValveMotion once per whole cam degree from 0 to 359, and openingSpan reads one level's
 * seat angles. liftPlot paints the curves into a white RGB32 image at the default scale.
 * paintLiftPlot maps cam angle 0..360 linearly across kArea and lift 0..kLiftAxisTop up it, then
 * draws the grid, the px and mm axes, phase ticks, dashed seat-angle lines, and the curves with a
 * legend of each level's largest lift.
 */
#include "charts/lift_plot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/plot_axes.h"
#include "model/frame_slots.h"
#include "model/mechanism.h"
#include "model/valve_motion.h"

namespace velmirun {

namespace mech = mechanism;

namespace {

constexpr int kPlotWidth = kLiftPlotWidth;
constexpr int kPlotHeight = kLiftPlotHeight;
const QRectF kArea(80, 50, 800, 420);  // the axes' area in the image
// Lift maps linearly from 0 at the area's bottom to this value at its top, with grid lines and
// labels every 10.
constexpr double kLiftAxisTop = 50.0;  // pixels of screw drop at the top of the axis

// Builds a fresh motion on each call; both sampling and openingSpan go through it.
mech::ValveMotion motionAt(int level) { return mech::ValveMotion(mech::controlPieceAngleForLevel(level)); }

}  // namespace

std::vector<LiftCurve> sampleLiftCurves() {
  std::vector<LiftCurve> curves;
  for (int level = 0; level < kLiftLevels; ++level) {
    const mech::ValveMotion motion = motionAt(level);
    LiftCurve curve{level, {}};
    // Whole-degree angles make the index equal the angle, which paintLiftPlot relies on when it
    // plots lift[a] at x(a).
    for (int angle = 0; angle < 360; ++angle) curve.lift.push_back(motion.lift(angle));
    curves.push_back(std::move(curve));
  }
  return curves;
}

OpeningSpan openingSpan(int level) {
  const mech::ValveMotion motion = motionAt(level);
  return {motion.opens(), motion.closes()};
}

QImage liftPlot(const std::vector<LiftCurve>& curves) {
  QImage image(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The header's default argument supplies the scale here.
  paintLiftPlot(painter, curves);
  return image;
}

void paintLiftPlot(QPainter& p, const std::vector<LiftCurve>& curves, const mech::PhysicalScale& scale) {
  p.save();
  p.fillRect(QRectF(0, 0, kPlotWidth, kPlotHeight), Qt::white);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setPixelSize(13);
  p.setFont(font);

  // Worked example: angle 90 maps to x = 80 + 800·90/360 = 280, and lift 25 px maps to y = 470 −
  // 420·25/50 = 260.
  const auto x = [](double angle) { return kArea.left() + kArea.width() * angle / 360.0; };
  const auto y = [](double lift) { return kArea.bottom() - kArea.height() * lift / kLiftAxisTop; };

  // Grid, axes and their labels.
  p.setPen(QPen(QColor(225, 225, 225), 1));
  for (int a = 0; a <= 360; a += 30) p.drawLine(QPointF(x(a), kArea.top()), QPointF(x(a), kArea.bottom()));
  for (int l = 0; l <= kLiftAxisTop; l += 10)
    p.drawLine(QPointF(kArea.left(), y(l)), QPointF(kArea.right(), y(l)));
  p.setPen(QPen(Qt::black, 1.2));
  p.drawRect(kArea);
  for (int a = 0; a <= 360; a += 30)
    p.drawText(QRectF(x(a) - 20, kArea.bottom() + 4, 40, 16), Qt::AlignCenter, QString::number(a));
  for (int l = 0; l <= kLiftAxisTop; l += 10)
    p.drawText(QRectF(kArea.left() - 44, y(l) - 8, 38, 16), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(l));
  p.drawText(QRectF(kArea.left(), kArea.bottom() + 22, kArea.width(), 18), Qt::AlignCenter,
             "cam angle: direction of the nose, degrees clockwise from the right");
  p.save();
  p.translate(20, kArea.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-kArea.height() / 2, -10, kArea.height(), 20), Qt::AlignCenter,
             "valve lift: drop of the adjusting screw, pixels");
  p.restore();
  // The same lift in millimetres on the right, and what that assumes.
  {
    // The right axis takes nice steps from 0 up to the mm value of the axis top. Each tick is
    // placed at y(liftPx(v)), so it lines up with the pixel scale. The tolerance lets the top
    // value itself in, and any shared exponent from tickLabels moves into the axis title.
    const tool::AxisRange mm = tool::niceRange(0.0, scale.liftMm(kLiftAxisTop), 5);
    std::vector<double> values;
    for (double v = 0.0; v <= scale.liftMm(kLiftAxisTop) + 1e-9 * mm.step; v += mm.step) values.push_back(v);
    const tool::TickLabels labels = tool::tickLabels(values);
    for (size_t i = 0; i < values.size(); ++i) {
      const double at = y(scale.liftPx(values[i]));
      p.drawLine(QPointF(kArea.right(), at), QPointF(kArea.right() + 4, at));
      p.drawText(QRectF(kArea.right() + 6, at - 8, 40, 16), Qt::AlignLeft | Qt::AlignVCenter,
                 labels.texts[qsizetype(i)]);
    }
    p.save();
    p.translate(kArea.right() + 58, kArea.center().y());
    p.rotate(90);
    p.drawText(QRectF(-kArea.height() / 2, -10, kArea.height(), 20), Qt::AlignCenter,
               tool::titleWithFactor("valve lift, mm", labels.exponent));
    p.restore();
    p.drawText(QRectF(0, kPlotHeight - 24, kPlotWidth, 18), Qt::AlignCenter, tool::assumptionsText(scale));
  }
  QFont title = font;
  title.setPixelSize(16);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRectF(0, 12, kPlotWidth, 24), Qt::AlignCenter,
             "Valve lift against cam angle at the three lift levels");
  p.setFont(font);

  // Phase steps along the top: the angles the 18 pictures show.
  p.setPen(QPen(QColor(120, 120, 120), 1));
  p.drawText(QRectF(kArea.left() - 60, kArea.top() + 5, 54, 16), Qt::AlignRight | Qt::AlignVCenter, "phase");
  for (int phase = 0; phase < kPhaseSteps; ++phase) {
    // Each phase's cam angle is wrapped into 0..360 before mapping, so every tick lands inside the
    // axis.
    const double a = mech::wrapDegrees(mech::camAngleForPhase(phase));
    p.drawLine(QPointF(x(a), kArea.top()), QPointF(x(a), kArea.top() + 6));
    // Labels right at the frame's edge would run into it.
    if (x(a) - kArea.left() > 8 && kArea.right() - x(a) > 8)
      p.drawText(QRectF(x(a) - 10, kArea.top() + 6, 20, 14), Qt::AlignCenter, QString::number(phase));
  }

  // Opening and closing angles of every level: the lines fall on one another when the
  // duration is the same at every level.
  bool sameSpan = true;
  // The text uses the highest level's span. sameSpan stays true only while every level's opening
  // and closing are within 0.05° of it, which decides the wording below.
  const OpeningSpan span = openingSpan(kLiftLevels - 1);
  p.setPen(QPen(QColor(90, 90, 90), 1.2, Qt::DashLine));
  for (int level = 0; level < kLiftLevels; ++level) {
    const OpeningSpan own = openingSpan(level);
    sameSpan =
        sameSpan && std::abs(own.opens - span.opens) < 0.05 && std::abs(own.closes - span.closes) < 0.05;
    for (double a : {own.opens, own.closes})
      p.drawLine(QPointF(x(a), kArea.top() + 22), QPointF(x(a), kArea.bottom()));
  }
  p.setPen(Qt::black);
  p.drawText(QRectF(x(span.opens) - 160, kArea.top() + 24, 156, 16), Qt::AlignRight,
             QString("opens at %1°").arg(span.opens, 0, 'f', 1));
  p.drawText(QRectF(x(span.closes) + 4, kArea.top() + 24, 160, 16), Qt::AlignLeft,
             QString("closes at %1°").arg(span.closes, 0, 'f', 1));
  // Beside the closing line, where the valve is shut: between the lines the largest lift
  // reaches the top of the axis.
  p.drawText(QRectF(x(span.closes) + 4, kArea.top() + 42, 240, 16), Qt::AlignLeft,
             sameSpan ? QString("seat to seat %1° at every level").arg(span.closes - span.opens, 0, 'f', 1)
                      : QString("seat to seat %1° at level %2")
                            .arg(span.closes - span.opens, 0, 'f', 1)
                            .arg(kLiftLevels - 1));

  // The curves and a legend with each level's largest lift.
  for (const LiftCurve& curve : curves) {
    QPainterPath path;
    // a runs to lift.size() inclusive, and the last point takes lift[0] through the modulo, so the
    // curve closes at 360° with the 0° value. lift must not be empty.
    for (int a = 0; a <= int(curve.lift.size()); ++a) {
      const QPointF point(x(a), y(curve.lift[a % curve.lift.size()]));
      if (a == 0)
        path.moveTo(point);
      else
        path.lineTo(point);
    }
    const QColor colour = tool::levelColour(curve.level);
    p.setPen(QPen(colour, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // The legend shows each level's largest sampled lift in px; its row is placed 22 px below the
    // previous level's.
    const double top = *std::max_element(curve.lift.begin(), curve.lift.end());
    const QPointF key(kArea.right() - 230, kArea.top() + 70 + 22 * curve.level);
    p.drawLine(key, key + QPointF(30, 0));
    p.setPen(Qt::black);
    p.drawText(QRectF(key.x() + 38, key.y() - 8, 200, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QString("lift level %1: up to %2 px").arg(curve.level).arg(top, 0, 'f', 1));
  }
  p.restore();
}

}  // namespace velmirun
