/*
 * Draws the variable train at its highest lift setting beside a fixed cam matched to it, and wraps
 * the chart as a captioned Diagram. comparisonLiftMm picks the lift to match above;
 * paintComparison converts it to picture pixels, builds the fixed cam from the variable motion
 * with fixedCamMatching, and sizes the axes to take in both events. Both curves are sampled over
 * the shown range and drawn in millimetres, with a dashed line at the match lift, and a legend and
 * a paragraph of explanation go beneath. Lift is kinematic here, so only the physical scale
 * enters.
 */
#include "handout/fixed_cam_chart.h"

#include <algorithm>
#include <cmath>

#include "charts/plot_axes.h"
#include "handout/prose_page.h"
#include "model/fixed_cam.h"
#include "model/lift_setting.h"
#include "model/valve_motion.h"
#include "model/valve_timing.h"

namespace velmirun::tool {

namespace mech = mechanism;

namespace {

// The chart takes a full landscape page.
constexpr QSize kChartSize{kLandscapePageWidth, kLandscapePageHeight};
// Samples across the whole shown range: a 360° range gives half-degree steps.
constexpr int kCurveSteps = 720;

// The motion at the highest setting. The chart and comparisonLiftMm both build it, so the match
// lift always refers to the same curve that is drawn.
mech::ValveMotion largestSetting() {
  return mech::ValveMotion(mech::controlPieceAngleForSetting(mech::kHighestLiftSetting));
}

void paintComparison(QPainter& p, const mech::PhysicalScale& scale) {
  p.save();
  const QString setting = proseNumber(mech::kHighestLiftSetting, 0);
  // The match lift is kept in millimetres for the text and converted with liftPx wherever the
  // model is asked.
  const double matchMm = comparisonLiftMm(scale);
  beginChart(
      p, kChartSize, fixedCamTitle(),
      QString("valve lift at setting %1 and from a fixed cam with the same peak lift and the same span above "
              "%2 mm")
          .arg(setting, proseNumber(matchMm, 2)));
  const mech::ValveMotion motion = largestSetting();
  const mech::FixedCam fixed = mech::fixedCamMatching(motion, scale.liftPx(matchMm));
  // Both events whole, unwrapped about the shared peak.
  double opens = motion.opens(), closes = motion.closes();
  // Unwraps an event that straddles 0°/360°. With the peak at 40° and opening at 340°, opens
  // becomes −20°; with the peak at 300° and closing at 20°, closes becomes 380°.
  if (opens > motion.peakAngle()) opens -= 360.0;
  if (closes < motion.peakAngle()) closes += 360.0;
  // The range takes in both curves; the fixed cam spans its peak angle plus and minus its half
  // angle.
  const double from = std::min(opens, fixed.peakAngle - fixed.halfAngle);
  const double to = std::max(closes, fixed.peakAngle + fixed.halfAngle);
  const double peakMm = scale.liftMm(motion.peakLift());
  // The range is padded by 10° either side before niceRange chooses the range shown.
  const AxisRange shown = niceRange(from - 10.0, to + 10.0, 8);
  // The lift axis runs 5% above the peak, so the peaks stay clear of the top edge.
  const PlotAxes axes(QRectF(110, 84, kChartSize.width() - 200, 470), shown,
                      niceRange(0.0, peakMm * 1.05, 5));
  axes.draw(p, "cam angle, cam degrees", "valve lift, mm");
  axes.drawCrankDegrees(p);

  const QColor variable = levelColour(int(mech::kHighestLiftSetting));
  const QColor fixedColour(40, 40, 40);
  const double left = axes.area().left(), right = axes.area().right();
  p.save();
  p.setPen(QPen(QColor(120, 120, 120), 1.2, Qt::DashLine));
  // The dashed match line spans the full plot width at the match lift.
  const double matchY = axes.at(0.0, matchMm).y();
  p.drawLine(QPointF(left, matchY), QPointF(right, matchY));
  p.restore();
  // The two curves are drawn in different widths, so both stay visible where they coincide.
  axes.curve(
      p, variable, shown.from, shown.to, kCurveSteps, [&](double a) { return scale.liftMm(motion.lift(a)); },
      2.5);
  axes.curve(
      p, fixedColour, shown.from, shown.to, kCurveSteps,
      [&](double a) { return scale.liftMm(fixed.lift(a)); }, 1.8);

  // Legend and what each curve is, under the axes.
  p.setFont(plotFont(13));
  const double textLeft = left, textWidth = right - left - 34;
  double y = axes.area().bottom() + 62;
  // The span above the match lift is measured once, on the variable motion; the fixed cam's legend
  // line reuses this span as "the same".
  const mech::ValveMotion::Crossings above = motion.durationAbove(scale.liftPx(matchMm));
  drawLegendEntry(
      p, QPointF(textLeft, y), QPen(variable, 2.5), textWidth,
      QString("variable train, setting %1: opens %2, closes %3 cam (%4 at the seat); above %5 mm for %6")
          .arg(setting, proseDegrees(motion.opens()), proseDegrees(motion.closes()),
               proseDegrees(mech::camSpanDegrees(motion.opens(), motion.closes())), proseNumber(matchMm, 2),
               proseDegrees(mech::camSpanDegrees(above.opens, above.closes))));
  // Legend lines are 24 units apart, with 30 before the paragraph.
  y += 24;
  drawLegendEntry(
      p, QPointF(textLeft, y), QPen(fixedColour, 1.8), textWidth,
      QString("fixed cam: opens %1, closes %2 cam (%3 at the seat); above %4 mm for the same %5")
          .arg(proseDegrees(fixed.opens()), proseDegrees(fixed.closes()), proseDegrees(fixed.seatDuration()),
               proseNumber(matchMm, 2), proseDegrees(mech::camSpanDegrees(above.opens, above.closes))));
  y += 24;
  drawLegendEntry(p, QPointF(textLeft, y), QPen(QColor(120, 120, 120), 1.2, Qt::DashLine), textWidth,
                  QString("%1 mm, the lift the two are matched above; both peak at %2 mm, at %3 cam")
                      .arg(proseNumber(matchMm, 2), proseNumber(peakMm, 2), proseDegrees(motion.peakAngle())));
  y += 30;
  p.setPen(Qt::black);
  // The paragraph wraps within the plot width and runs down to 10 units above the chart's bottom
  // edge.
  p.drawText(
      QRectF(textLeft, y, right - left, kChartSize.height() - y - 10), Qt::AlignLeft | Qt::TextWordWrap,
      QString("The fixed cam's law is the model's own motion law (the polynomial the variable cam's pitch "
              "curve is laid out by) applied straight to the valve lift, scaled in angle to %1 either side "
              "of the peak. Kinematics only: no speed enters, and the fixed cam has no linkage, so its "
              "curve is the law's own symmetric shape. It always gives this lift; the variable train can "
              "lower its lift and keep its seat timing.")
          .arg(proseDegrees(fixed.halfAngle)));
  p.restore();
}

}  // namespace

QString fixedCamTitle() { return "A fixed cam beside the variable train"; }

// If the peak exceeds the working lift, the match is the working lift; otherwise it is half the
// peak. A 3 mm peak under a larger working lift gives 1.5 mm, so the match line always lies below
// the peak.
double comparisonLiftMm(const mech::PhysicalScale& scale) {
  const double peakMm = scale.liftMm(largestSetting().peakLift());
  return peakMm > mech::kWorkingLiftMm ? mech::kWorkingLiftMm : peakMm / 2.0;
}

// The scale is captured by value, so the diagram can be painted after the caller's scale is gone.
// The caption gives millimetres per pixel to four significant digits.
Diagram fixedCamComparison(const mech::PhysicalScale& scale) {
  return {
      "fixed-cam", fixedCamTitle(), kChartSize, [scale](QPainter& p) { paintComparison(p, scale); },
      QString(
          "Valve lift in millimetres against cam angle in cam degrees (crank degrees along the top), at %1 "
          "mm per picture pixel; lift is geometry, so the engine speed does not enter. Read the spans: "
          "with the same peak and the same time above the working lift, the two open and close at "
          "different cam angles.")
          .arg(scale.millimetresPerPixel, 0, 'g', 4)};
}

}  // namespace velmirun::tool
