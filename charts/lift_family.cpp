/*
 * Samples and draws the lift family. sampleLiftFamily spaces kLiftFamilySettings settings evenly
 * from 0 to kHighestLiftSetting and builds each member on its own through mappedSideBySide. Each
 * member holds its curve over openCamWindow in mm together with its seat angles, 1 mm angles and
 * peak. paintLiftFamily plots the curves from light to dark with a dot at each peak and a dashed
 * working-lift line. Beside the plot it sets a table whose rows carry each member's colour swatch.
 */
#include "charts/lift_family.h"

#include <algorithm>
#include <cmath>

#include "charts/motion_diagrams.h"
#include "charts/plot_axes.h"
#include "model/lift_setting.h"
#include "model/side_by_side.h"
#include "model/valve_motion.h"
#include "model/valve_timing.h"

namespace velmirun::tool {

namespace mech = mechanism;

namespace {
// "+1.5", "−0.3", "0.0": a change with its sign.
QString signedText(double value) {
  // Anything within ±0.05 prints as "0.0", so a rounding residue never shows as a signed zero. For
  // example 0.04 gives "0.0" and −0.34 gives "−0.3", with a typographic minus.
  if (std::abs(value) < 0.05) return "0.0";
  return QString("%1%2").arg(value > 0 ? "+" : "−").arg(std::abs(value), 0, 'f', 1);
}
}  // namespace

std::vector<LiftFamilyMember> sampleLiftFamily(const mech::PhysicalScale& scale) {
  const CamWindow window = openCamWindow();
  return mappedSideBySide<LiftFamilyMember>(size_t(kLiftFamilySettings), [&](size_t i) {
    LiftFamilyMember m;
    // Setting i is kHighestLiftSetting·i/(n−1), so i = 0 gives 0 and the last member gives the
    // highest setting. With nine settings the step is a quarter of 1 when the highest is 2.
    m.setting = mech::kHighestLiftSetting * double(i) / (kLiftFamilySettings - 1);
    const mech::ValveMotion motion(mech::controlPieceAngleForSetting(m.setting));
    // Samples every half degree over the window, ends included; the 1e-9 admits window.to against
    // accumulated error.
    for (double a = window.from; a <= window.to + 1e-9; a += 0.5) {
      m.angles.push_back(a);
      m.liftMm.push_back(scale.liftMm(motion.lift(a)));
    }
    m.opens = motion.opens();
    m.closes = motion.closes();
    // 1/millimetresPerPixel is 1 mm in model units, so this finds the span above 1 mm. Its opens
    // and closes coincide when the lift never gets there.
    const auto above = motion.durationAbove(1.0 / scale.millimetresPerPixel);
    m.opens1mm = above.opens;
    m.closes1mm = above.closes;
    m.peakMm = scale.liftMm(motion.peakLift());
    m.peakAngle = motion.peakAngle();
    return m;
  });
}

void paintLiftFamily(QPainter& p, const std::vector<LiftFamilyMember>& family,
                     const mech::PhysicalScale& scale) {
  p.save();
  beginChart(p, kLiftFamilySize, "Valve lift at nine lift settings",
             "the control piece turned in equal steps from level 0 (setting 0) to level 2 (setting 2)");
  // An empty family leaves only the title, and the painter state saved above is restored on the
  // way out.
  if (family.empty()) return p.restore();
  const CamWindow window = openCamWindow();
  double peak = 0.0;
  for (const auto& m : family) peak = std::max(peak, m.peakMm);
  const QRectF area(100, 90, 600, 600);
  // The lift axis reaches 5% above the tallest peak, with about six ticks.
  const PlotAxes axes(area, {window.from, window.to, 10.0}, niceRange(0.0, peak * 1.05, 6));
  axes.draw(p, "cam angle, cam degrees (crank degrees along the top)", "valve lift, mm");
  axes.drawCrankDegrees(p);
  // From light to dark as the setting grows.
  const auto colour = [&](size_t i) {
    // t runs from 0 for the first member to 1 for the last. Hue goes from 0.62 to 0 and value from
    // 0.85 to 0.55, so higher settings come out darker.
    const double t = double(i) / double(family.size() - 1);
    return QColor::fromHsvF(0.62 - 0.62 * t, 0.75, 0.85 - 0.3 * t);
  };
  p.save();
  p.setClipRect(area);
  for (size_t i = 0; i < family.size(); ++i) {
    QPainterPath path;
    for (size_t k = 0; k < family[i].angles.size(); ++k) {
      const QPointF at = axes.at(family[i].angles[k], family[i].liftMm[k]);
      k == 0 ? path.moveTo(at) : path.lineTo(at);
    }
    p.setPen(QPen(colour(i), 2.0));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(colour(i));
    p.drawEllipse(axes.at(family[i].peakAngle, family[i].peakMm), 3.0, 3.0);
    p.setBrush(Qt::NoBrush);
  }
  // The working lift the second duration is taken at, where the axis reaches it.
  const double working = axes.at(0, mech::kWorkingLiftMm).y();
  // The working-lift line and its label are drawn only when the line falls at least 16 px below
  // the area's top, which leaves room for the label above it. A shorter axis would put it above
  // the plot.
  const bool workingShown = working >= area.top() + 16;
  if (workingShown) {
    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    p.drawLine(axes.at(window.from, mech::kWorkingLiftMm), axes.at(window.to, mech::kWorkingLiftMm));
  }
  p.restore();
  if (workingShown) {
    p.setFont(plotFont(11));
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRectF(area.left() + 6, working - 16, 120, 14), Qt::AlignLeft,
               QString("%1 mm").arg(mech::kWorkingLiftMm));
  }

  // The figures as a table beside the plot.
  const double x0 = area.right() + 24;
  // Left edges of the six table columns, spaced to fit their two-line headings.
  const double columns[] = {x0, x0 + 64, x0 + 126, x0 + 206, x0 + 296, x0 + 376};
  p.setPen(Qt::black);
  p.setFont(plotFont(12, true));
  const char* heads[] = {"setting",    "peak\nmm",      "open at\n0 mm, °", "open above\n1 mm, °",
                         "peak at\n°", "peak\nshift, °"};
  for (int c = 0; c < 6; ++c)
    p.drawText(QRectF(columns[c], area.top(), 80, 34), Qt::AlignLeft | Qt::AlignBottom, heads[c]);
  p.setFont(plotFont(12));
  for (size_t i = 0; i < family.size(); ++i) {
    const auto& m = family[i];
    // Rows are 24 px apart. The first sits 44 px under the area top, below the 34 px heading box.
    const double y = area.top() + 44 + 24 * double(i);
    p.setPen(QPen(colour(i), 3));
    p.drawLine(QPointF(columns[0] - 16, y + 8), QPointF(columns[0] - 4, y + 8));
    p.setPen(Qt::black);
    // A span that is not above zero means the lift never passed 1 mm, and the cell shows a dash.
    const double above = mech::camSpanDegrees(m.opens1mm, m.closes1mm);
    const QString cells[] = {QString::number(m.setting, 'f', 2),
                             QString::number(m.peakMm, 'f', 2),
                             QString::number(mech::camSpanDegrees(m.opens, m.closes), 'f', 1),
                             above > 0.0 ? QString::number(above, 'f', 1) : QString("–"),
                             QString::number(m.peakAngle, 'f', 1),
                             signedText(m.peakAngle - family.front().peakAngle)};
    for (int c = 0; c < 6; ++c) p.drawText(QRectF(columns[c], y, 80, 16), Qt::AlignLeft, cells[c]);
  }
  // The note starts 16 px under the last table row.
  const double noteTop = area.top() + 44 + 24 * double(family.size()) + 16;
  p.drawText(
      QRectF(x0 - 16, noteTop, kLiftFamilySize.width() - x0 - 4, 160), Qt::AlignLeft | Qt::TextWordWrap,
      QString("Open at 0 mm: cam degrees from the first to the last movement of the valve (twice as many "
              "crank degrees). Open above 1 mm: the same, counted only while the lift exceeds 1 mm. "
              "Peak shift: where the peak falls, against setting 0. Dots mark each peak."));
  p.drawText(QRectF(area.left(), kLiftFamilySize.height() - 60, area.width() + 400, 18), Qt::AlignLeft,
             assumptionsText(scale));
  p.restore();
}

}  // namespace velmirun::tool
