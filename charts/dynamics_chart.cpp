/*
 * Samples a rigid valve train's dynamics at the largest lift setting and paints them as one
 * three-panel chart, with a caption that describes the same figures in prose. sampleDynamics runs
 * first and fills a DynamicsSamples: the loads at each grid point of one cam revolution, the first
 * float speed at 21 settings, and the peak contact stresses every 100 rpm. paintDynamicsChart only
 * reads those samples, in three steps. paintLoads, paintFloatSpeeds and paintStresses each draw
 * one panel from the shared layout constants, and two paragraphs of inputs and limits follow below
 * them. dynamicsChartSpeeds supplies the speeds for both the samples and the caption, and
 * dynamicsCaption works out its own float speed from the same inputs without needing any samples.
 */
#include "charts/dynamics_chart.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>

#include "charts/motion_diagrams.h"
#include "charts/plot_axes.h"
#include "model/lift_setting.h"
#include "model/side_by_side.h"

namespace velmirun::tool {

namespace mech = mechanism;

namespace {

// Loads and stresses are drawn at the largest lift, level 2, where the valve side's inertia
// is largest.
constexpr double kChartSetting = mech::kHighestLiftSetting;
// The float speed is found at every tenth of the lift setting.
constexpr int kFloatSteps = 20;
// The stress curves: from standstill to the highest speed, a sample every 100 rpm.
constexpr double kStressStepRpm = 100.0;

// The panels of row 1 run left to right in this order. The float-speed legend also lists the
// contact markers in this order.
constexpr mech::Contact kContacts[] = {mech::Contact::Valve, mech::Contact::Cam, mech::Contact::Guide,
                                       mech::Contact::Rollers};

// Indexed by a speed's position in s.speeds. dynamicsChartSpeeds returns three speeds whenever
// idle and highest differ, so each speed gets its own colour.
const QColor kSpeedColours[] = {QColor(120, 120, 120), QColor(0, 114, 178), QColor(213, 94, 0)};
const QColor kLostShade(252, 228, 222);  // below zero, and past the float speed
// Used for the dashed rated-speed line in panel 2 and for its two labels.
const QColor kRatedColour(200, 0, 0);
// Curves past the float speed, faint. Opaque: Qt blended these dashes, drawn see-through, on
// threads of its shared pool, which waits for ever when no thread can be started.
const QColor kPastColour(175, 165, 163);

// The loads' panels, in the order of kContacts.
QString loadTitle(mech::Contact contact) {
  switch (contact) {
    case mech::Contact::Valve:
      return "at the valve end of the rocker";
    case mech::Contact::Cam:
      return "at the cam";
    case mech::Contact::Guide:
      return "on the guide face";
    case mech::Contact::Rollers:
      return "between the rollers";
  }
  // Reached only for a value that no case names; it gives an empty title.
  return {};
}

QString rpmText(double rpm) {
  // The first float speed comes back non-finite when no contact opens at any speed. firstFloatText
  // and the panels test for that same case.
  if (!std::isfinite(rpm)) return "no speed";
  // Rounded to whole rpm, so 6432.6 shows as "6433 rpm".
  return QString::number(std::round(rpm), 'f', 0) + " rpm";
}

// An input as the chart states it: its own digits, no exponent.
QString inputText(double value) { return tickText(value); }

QString speedName(double rpm) {
  // The comparisons are exact, which works because dynamicsChartSpeeds copies these constants in
  // unchanged. An engine speed the caller passes gets a name only if it equals one of them.
  if (rpm == mech::kIdleEngineRpm) return rpmText(rpm) + ", idle";
  if (rpm == mech::kRatedEngineRpm) return rpmText(rpm) + ", rated";
  if (rpm == mech::kHighestEngineRpm) return rpmText(rpm) + ", highest";
  return rpmText(rpm);
}

// "800, 6000 and 7000 rpm", joined by `conjunction`.
QString speedList(const std::vector<double>& speeds, const QString& conjunction) {
  QStringList numbers;
  for (const double rpm : speeds) numbers << QString::number(std::round(rpm), 'f', 0);
  // The last number is taken off so that the conjunction can stand before it rather than after a
  // comma.
  const QString last = numbers.takeLast();
  return numbers.join(", ") + " " + conjunction + " " + last + " rpm";
}

// Where the setting's train first parts as the speed rises, in one sentence.
QString firstFloatText(const mech::TrainDynamics::Float& first) {
  const QString setting = tickText(kChartSetting);
  // An infinite float speed means the springs keep every contact closed at all speeds, so no angle
  // or contact is given.
  if (!std::isfinite(first.engineRpm))
    return QString("At setting %1 no contact ever opens: the springs hold the train together at any speed.")
        .arg(setting);
  // Catches zero and negative float speeds. NaN is already handled by the isfinite test above.
  if (!(first.engineRpm > 0.0))
    return QString("At setting %1 the train is not held even at standstill: %2 at %3° cam.")
        .arg(setting, contactText(first.contact), QString::number(first.camAngle, 'f', 1));
  return QString("At setting %1 the train floats first at %2, at %3° cam: %4.")
      .arg(setting, rpmText(first.engineRpm), QString::number(first.camAngle, 'f', 1),
           contactText(first.contact));
}

// The inputs and the limits, as the chart's notes and the caption state them.
QString inputsText(const mech::TrainInputs& in) {
  // Two .arg calls are needed because the multi-argument QString::arg takes at most nine strings.
  // The first call fills %1 to %9, and the second fills the lowest remaining placeholders, %10 to
  // %16. The moving mass (%5) is the only figure not given by inputText: it comes from
  // valveSideMassKg, in grams to one decimal.
  return QString(
             "Inputs: valve %1 g, retainer and keys %2 g, a third of the valve spring's %3 g and the rocker "
             "reduced to the valve %4 g: %5 g move with the valve; intermediate roller %6 g. Valve spring %7 N "
             "closed, %8 N/mm; the small spring on the intermediate roller %9 N at rest, %10 N/mm. Rollers %11 mm "
             "wide, steel of E = %12 MPa and ν = %13; rolling loss %14 of the cam load. Scale %15 mm per picture "
             "pixel; 1 cam degree = %16 crank degrees.")
      .arg(inputText(in.valveMassG), inputText(in.retainerMassG), inputText(in.springMassG),
           inputText(in.rockerMassAtValveG), QString::number(in.valveSideMassKg() * 1000.0, 'f', 1),
           inputText(in.rollerMassG), inputText(in.springPreloadN), inputText(in.springRateNPerMm),
           inputText(in.rollerSpringPreloadN))
      .arg(inputText(in.rollerSpringRateNPerMm), inputText(in.rollerWidthMm),
           inputText(in.material.youngsModulusMPa), inputText(in.material.poissonRatio),
           inputText(in.frictionCoefficient), inputText(in.millimetresPerPixel),
           inputText(mech::crankDegrees(1.0)));
}

const QString kLimitsText =
    "Limits: a rigid train at a steady speed, every part stiff, no lash; the contacts carry no sliding friction, "
    "only the rolling loss above, charged to the camshaft; no spring surge, oil film or bounce at the seat. "
    "Each load is the springs' part plus the masses' part, which grows with the square of the speed. Below zero "
    "(shaded) the parts would have to pull on each other: the contact has opened, and above the float speed "
    "none of these figures hold.";

// The load of one contact at a cam angle, from the samples' grid.
const mech::DynamicPoint& pointAt(const DynamicsSamples& s, double camAngle) {
  // Rounds to the nearest grid point. cycle holds 360 × kDynamicsPointsPerDegree points, so an
  // angle just under 360° that rounds up to cycle.size() folds back to index 0, which is the same
  // angle as 0°.
  const long index = std::lround(mech::wrapDegrees(camAngle) * kDynamicsPointsPerDegree);
  return s.cycle[size_t(index % long(s.cycle.size()))];
}

// The open span's grid angles, from the first at or after opening to the last before closing.
std::vector<double> openAngles(const DynamicsSamples& s) {
  double closes = s.closes;
  // A span that crosses 0° is unwrapped to stay continuous: opening at 300 and closing at 40 gives
  // closes = 400. pointAt wraps the angles above 360 back onto the grid.
  if (closes <= s.opens) closes += 360.0;
  std::vector<double> angles;
  const double step = 1.0 / kDynamicsPointsPerDegree;
  // The 1e-9 margins keep an opening or closing that falls exactly on the grid inside the span,
  // despite rounding. A grid angle equal to closing is included.
  for (double a = std::ceil(s.opens / step - 1e-9) * step; a <= closes + 1e-9; a += step) angles.push_back(a);
  return angles;
}

// Where the load first reaches zero over the open span at `rpm`, cam degrees.
std::optional<double> firstZero(const DynamicsSamples& s, mech::Contact contact, double rpm) {
  double before = 0.0, previous = 0.0;
  bool first = true;
  for (const double a : openAngles(s)) {
    const double load = pointAt(s, a).load(contact, rpm);
    if (load <= 0.0) {
      // The load is already at or below zero at the first grid angle, so there is no earlier
      // sample to interpolate from.
      if (first) return a;
      // Linear interpolation between the last positive sample and this one. For example, 20 N at
      // 100° and −10 N at 100.5° give 100 + 0.5 × 20/30 ≈ 100.33°. The divisor is always positive
      // because previous > 0 ≥ load.
      return before + (a - before) * previous / (previous - load);
    }
    before = a;
    previous = load;
    first = false;
  }
  // No sample reached zero, or the span held no grid angle.
  return std::nullopt;
}

// A marker that names the contact a float speed belongs to.
void drawContactMarker(QPainter& p, QPointF at, mech::Contact contact) {
  // Each contact has its own shape: a hollow circle for the valve, a filled circle for the cam, a
  // filled square for the guide and a filled triangle for the rollers. Panel 2's points and its
  // legend use this same function, so a shape always means the same contact. save/restore keeps
  // the caller's pen and brush.
  constexpr double r = 4.2;
  p.save();
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(Qt::black);
  switch (contact) {
    case mech::Contact::Valve:
      p.setBrush(Qt::white);
      p.drawEllipse(at, r, r);
      break;
    case mech::Contact::Cam:
      p.drawEllipse(at, r, r);
      break;
    case mech::Contact::Guide:
      p.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
      break;
    case mech::Contact::Rollers:
      p.drawPolygon(QPolygonF({at + QPointF(0, -1.2 * r), at + QPointF(1.1 * r, 0.9 * r),
                               at + QPointF(-1.1 * r, 0.9 * r)}));
      break;
  }
  p.restore();
}

// The font and pen are set inside save/restore so that they don't leak into later drawing.
void drawText(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font,
              const QColor& colour = Qt::black) {
  p.save();
  p.setFont(font);
  p.setPen(colour);
  p.drawText(box, flags, text);
  p.restore();
}

// A paragraph over `width` from `top`; returns where the next one starts.
double drawParagraph(QPainter& p, double left, double top, double width, const QString& text) {
  p.save();
  p.setFont(plotFont(12));
  p.setPen(Qt::black);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  // The paragraph is measured in a 400-high box, and then drawn in a box exactly the height that
  // measuring found.
  const QRectF box = p.boundingRect(QRectF(left, top, width, 400), flags, text);
  p.drawText(QRectF(left, top, width, box.height()), flags, text);
  p.restore();
  // The 6 px gap separates one paragraph from the next; paintDynamicsChart chains calls through
  // this return value.
  return top + box.height() + 6;
}

// The page's layout, in its own units.
constexpr double kLeft = 92.0;
// Leaves a 28 px right margin. Both rows and the paragraphs below use kLeft to kRight, with
// headings and paragraphs starting 60 px further left, in the axis-label margin.
constexpr double kRight = kDynamicsChartSize.width() - 28.0;
constexpr double kLoadTop = 104.0, kLoadHeight = 196.0, kLoadGap = 58.0;
// Row 2's two panels share this top and height. Their legends sit at kLowerTop + kLowerHeight +
// 52, and the paragraphs start at +72.
constexpr double kLowerTop = 416.0, kLowerHeight = 198.0;
// The float-speed panel ends at 548 and the stress panel starts at 706. The gap between them holds
// panel 2's rated labels and panel 3's load-axis labels.
constexpr double kFloatRight = 548.0, kStressLeft = 706.0;

// Row 1: the loads of the four contacts over the open span at the three speeds.
void paintLoads(QPainter& p, const DynamicsSamples& s) {
  const CamWindow window = openCamWindow();
  // The four panels and the three gaps between them fill kLeft to kRight exactly.
  const double width = (kRight - kLeft - 3 * kLoadGap) / 4;
  // Grid lines far enough apart for their labels.
  double step = 10.0;
  for (const double candidate : {10.0, 20.0, 30.0, 40.0, 60.0, 90.0})
    if ((step = candidate) * width / (window.to - window.from) >= 44.0) break;
  // One load axis for all four, room below zero for the marks when a load gets there.
  double low = 0.0, high = 0.0;
  bool anyZero = false;
  for (const mech::Contact contact : kContacts)
    for (const double rpm : s.speeds) {
      // Loads are sampled on the same 0.5° steps the curves use, so the axis range holds every
      // drawn point.
      for (double a = window.from; a <= window.to + 1e-9; a += 0.5) {
        const double load = pointAt(s, a).load(contact, rpm);
        low = std::min(low, load);
        high = std::max(high, load);
      }
      // firstZero looks only over the open span, which is where a zero means the contact opens.
      anyZero = anyZero || firstZero(s, contact, rpm).has_value();
    }
  // Leaves at least 15% of the peak below zero for the dot and the "floats" label. A peak of 800 N
  // takes the axis down to at least −120 N.
  if (anyZero) low = std::min(low, -0.15 * high);
  const AxisRange loads = niceRange(low, high, 5);

  const QString setting = tickText(kChartSetting);
  const QString heading =
      QString("1  Loads over the open span at lift setting %1 (level %1, the largest lift), at").arg(setting);
  const QFont headingFont = plotFont(13, true);
  // The heading is measured on the painter's device so that the speed legend starts right after
  // its actual text.
  const double headingWidth = QFontMetricsF(headingFont, p.device()).horizontalAdvance(heading) + 4;
  drawText(p, QRectF(kLeft - 60, 58, headingWidth, 18), Qt::AlignLeft | Qt::AlignVCenter, heading, headingFont);
  p.save();
  p.setFont(plotFont(12));
  double x = kLeft - 60 + headingWidth + 16;
  for (size_t i = 0; i < s.speeds.size(); ++i) {
    const QString name = speedName(s.speeds[i]);
    const double textWidth = QFontMetricsF(p.font(), p.device()).horizontalAdvance(name) + 4;
    drawLegendEntry(p, QPointF(x, 67), QPen(kSpeedColours[i], 2.4), textWidth, name);
    // Each entry advances by its measured text width plus a fixed 58 px, so names of any length
    // don't overlap.
    x += 34 + textWidth + 24;
  }
  p.restore();

  for (size_t c = 0; c < std::size(kContacts); ++c) {
    const mech::Contact contact = kContacts[c];
    const double left = kLeft + double(c) * (width + kLoadGap);
    // All four panels share one load axis, so their curves can be compared directly.
    const PlotAxes axes(QRectF(left, kLoadTop, width, kLoadHeight), {window.from, window.to, step}, loads);
    const QRectF area = axes.area();
    if (loads.from < 0.0) {
      const double zero = axes.at(0, 0).y();
      // The shading is filled before axes.draw so that the grid and frame are painted over it.
      p.fillRect(QRectF(area.left(), zero, area.width(), area.bottom() - zero), kLostShade);
    }
    // Only the first panel labels the load axis, since the other three share it.
    axes.draw(p, "cam angle, cam degrees", c == 0 ? "load, N" : "", true);
    drawText(p, QRectF(left, kLoadTop - 20, width, 16), Qt::AlignCenter, loadTitle(contact), plotFont(12, true));
    if (loads.from < 0.0) {
      p.save();
      p.setPen(QPen(Qt::black, 1.0));
      // The zero line is drawn solid only when the axis goes below zero, where it marks the
      // boundary of the lost region.
      p.drawLine(axes.at(window.from, 0), axes.at(window.to, 0));
      p.restore();
    }
    // The load axis holds every value drawn: no clip, which an SVG would not keep anyway.
    p.save();
    p.setBrush(Qt::NoBrush);
    for (size_t i = 0; i < s.speeds.size(); ++i) {
      QPainterPath path;
      for (double a = window.from; a <= window.to + 1e-9; a += 0.5) {
        const QPointF at = axes.at(a, pointAt(s, a).load(contact, s.speeds[i]));
        // a starts exactly at window.from, so the exact test starts the path only once.
        a == window.from ? path.moveTo(at) : path.lineTo(at);
      }
      p.setPen(QPen(kSpeedColours[i], 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPath(path);
    }
    p.restore();
    // The slowest of the speeds that takes this load to zero, marked where it gets there.
    std::optional<size_t> marked;
    double earliest = window.to;  // where the first of the speeds gets there
    for (size_t i = 0; i < s.speeds.size(); ++i)
      if (const std::optional<double> zero = firstZero(s, contact, s.speeds[i])) {
        // The speeds are sorted ascending, so the first index that reaches zero is the slowest
        // such speed.
        if (!marked) marked = i;
        earliest = std::min(earliest, *zero);
      }
    if (!marked) continue;
    // This cannot be empty, because marked was set only for a speed whose firstZero had a value.
    const QPointF at = axes.at(*firstZero(s, contact, s.speeds[*marked]), 0.0);
    p.save();
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(kSpeedColours[*marked]);
    p.drawEllipse(at, 5.0, 5.0);
    p.restore();
    // Below zero and before the first speed gets there no curve runs: the label goes there
    // when it fits, else beside the mark.
    const QFont font = plotFont(12, true);
    const double textWidth = QFontMetricsF(font, p.device()).horizontalAdvance("floats") + 4;
    // The label's right edge stays 8 px left of the dot and 4 px left of the earliest zero of any
    // speed, where no curve has yet dropped below the axis.
    const double end = std::min(at.x() - 8, axes.at(earliest, 0.0).x() - 4);
    // The label sits just under the zero line, but no lower than 18 px above the panel's foot.
    const double top = std::min(at.y() + 3, area.bottom() - 18);
    // If the label would cross the panel's left edge, it goes right of the dot instead, clamped
    // inside the right edge.
    const QRectF box = end - textWidth >= area.left() + 2
                           ? QRectF(end - textWidth, top, textWidth, 16)
                           : QRectF(std::min(at.x() + 8, area.right() - textWidth - 2), top, textWidth, 16);
    drawText(p, box, Qt::AlignCenter, "floats", font);
  }

  // The last float entry is at i = kFloatSteps, which is the highest setting, the same as
  // kChartSetting. This is why its float speed is the one that applies to this row.
  const mech::TrainDynamics::Float& first = s.floats.back().first;
  const QString marks = anyZero ? QString("Dot and “floats”: where a load first reaches zero at the slowest of these "
                                          "speeds that takes it there; the contact opens and the valve floats.")
                                : QString("No load reaches zero at %1: every contact stays closed at these speeds.")
                                      .arg(speedList(s.speeds, "or"));
  // 44 px below the panels leaves room for the cam-angle labels. The two notes stack 18 px apart.
  const double below = kLoadTop + kLoadHeight + 44;
  drawText(p, QRectF(kLeft - 60, below, kRight - kLeft + 60, 18), Qt::AlignLeft | Qt::AlignVCenter, marks,
           plotFont(12));
  drawText(p, QRectF(kLeft - 60, below + 18, kRight - kLeft + 60, 18), Qt::AlignLeft | Qt::AlignVCenter,
           firstFloatText(first), plotFont(12));
}

// Row 2, left: the float speed at every setting and the contact that lifts off there.
void paintFloatSpeeds(QPainter& p, const DynamicsSamples& s) {
  // The span of the float speeds and the rated speed, with a little room either side.
  double lowest = mech::kRatedEngineRpm, highest = mech::kRatedEngineRpm;
  // The range is seeded with the rated speed so its line always falls on the axis. Settings that
  // never float add nothing to it.
  for (const auto& f : s.floats)
    if (std::isfinite(f.first.engineRpm))
      lowest = std::min(lowest, f.first.engineRpm), highest = std::max(highest, f.first.engineRpm);
  // The margin is 8% of the span plus 2% of the top. For example, floats from 5000 to 9000 rpm
  // widen the range by 500 rpm each way, giving 4500 to 9500 before niceRange; the bottom is held
  // at 0.
  const double room = 0.08 * (highest - lowest) + 0.02 * highest;
  const PlotAxes axes(QRectF(kLeft, kLowerTop, kFloatRight - kLeft, kLowerHeight),
                      {mech::kLowestLiftSetting, mech::kHighestLiftSetting, 0.25},
                      niceRange(std::max(0.0, lowest - room), highest + room, 5));
  drawText(p, QRectF(kLeft - 60, kLowerTop - 24, kFloatRight - kLeft + 60, 18), Qt::AlignLeft | Qt::AlignVCenter,
           "2  Float speed at every lift setting", plotFont(13, true));
  axes.draw(p, "lift setting (0, 1, 2: the player's levels)", "float speed (engine), rpm", true);
  const QRectF area = axes.area();

  p.save();
  p.setPen(QPen(kRatedColour, 1.2, Qt::DashLine));
  // Only the y value is used, so the setting given as x doesn't matter.
  const double rated = axes.at(0, mech::kRatedEngineRpm).y();
  p.drawLine(QPointF(area.left(), rated), QPointF(area.right(), rated));
  p.restore();
  // The labels sit outside the plot on the right, "rated" above the line and the speed below it.
  drawText(p, QRectF(area.right() + 9, rated - 17, 80, 15), Qt::AlignLeft | Qt::AlignBottom, "rated",
           plotFont(11), kRatedColour);
  drawText(p, QRectF(area.right() + 9, rated + 2, 80, 15), Qt::AlignLeft | Qt::AlignTop,
           rpmText(mech::kRatedEngineRpm), plotFont(11), kRatedColour);

  p.save();
  p.setPen(QPen(QColor(90, 90, 90), 1.4));
  p.setBrush(Qt::NoBrush);
  QPolygonF line;
  // Draws the run collected so far if it has two or more points, then clears it. A lone finite
  // point draws no line but still gets its marker below.
  const auto flush = [&] {
    if (line.size() > 1) p.drawPolyline(line);
    line.clear();
  };
  for (const auto& f : s.floats) {
    if (!std::isfinite(f.first.engineRpm)) {
      // A setting that never floats breaks the line, so the curve doesn't bridge the gap between
      // neighbouring finite speeds.
      flush();
      continue;
    }
    line << axes.at(f.setting, f.first.engineRpm);
  }
  flush();
  // Markers are drawn after the lines so they sit on top of them.
  for (const auto& f : s.floats)
    if (std::isfinite(f.first.engineRpm)) drawContactMarker(p, axes.at(f.setting, f.first.engineRpm), f.first.contact);
  p.restore();

  bool anyFinite = false;
  for (const auto& f : s.floats) anyFinite = anyFinite || std::isfinite(f.first.engineRpm);
  if (!anyFinite)
    drawText(p, area, Qt::AlignCenter, "no contact opens at any speed, at any setting", plotFont(12));

  // Which contact each mark stands for.
  const double y = kLowerTop + kLowerHeight + 52;
  drawText(p, QRectF(kLeft - 60, y - 8, 110, 16), Qt::AlignLeft | Qt::AlignVCenter, "first to open:", plotFont(12));
  double x = kLeft + 56;
  for (const mech::Contact contact : kContacts) {
    drawContactMarker(p, QPointF(x, y), contact);
    const QString name = mech::contactName(contact);
    drawText(p, QRectF(x + 10, y - 8, 90, 16), Qt::AlignLeft | Qt::AlignVCenter, name, plotFont(12));
    // Each legend entry advances by its marker, its measured name and a 30 px gap.
    x += 10 + QFontMetricsF(plotFont(12), p.device()).horizontalAdvance(name) + 30;
  }
}

// Row 2, right: the peak Hertz pressure at the three roller contacts against engine speed.
void paintStresses(QPainter& p, const DynamicsSamples& s) {
  // This is the float speed at the highest setting, the setting the stress samples use.
  const double floatRpm = s.floats.back().first.engineRpm;
  double highest = 0.0;
  for (const auto& at : s.stresses)
    if (at.engineRpm <= floatRpm || at.engineRpm == 0.0)
      highest = std::max({highest, at.peak.camMPa, at.peak.rollersMPa, at.peak.guideMPa});
  // The speed axis is fixed from standstill to the highest speed, with ticks every 2000 rpm.
  const AxisRange speeds{0.0, mech::kHighestEngineRpm, 2000.0};
  const AxisRange stressRange = niceRange(0.0, highest * 1.05, 5);
  const PlotAxes axes(QRectF(kStressLeft, kLowerTop, kRight - kStressLeft, kLowerHeight), speeds, stressRange);
  const QRectF area = axes.area();
  const QString setting = tickText(kChartSetting);
  drawText(p, QRectF(kStressLeft - 60, kLowerTop - 24, kRight - kStressLeft + 60, 18),
           Qt::AlignLeft | Qt::AlignVCenter,
           QString("3  Peak contact stress over a revolution, setting %1").arg(setting), plotFont(13, true));
  // Only a float speed inside the axis gets shaded. An infinite one does not, and one at or below
  // zero shades the whole panel from x = 0.
  const bool floats = floatRpm < speeds.to;
  const double floatX = floats ? axes.at(std::max(floatRpm, 0.0), 0).x() : area.right();
  // The shading is filled before axes.draw so the grid lies over it.
  if (floats) p.fillRect(QRectF(floatX, area.top(), area.right() - floatX, area.height()), kLostShade);
  axes.draw(p, "engine speed, rpm", "peak Hertz pressure, MPa", true);

  const struct {
    // Member pointers let the single loop below draw any of the three stresses.
    double mech::ContactStresses::* value;
    Qt::PenStyle style;
    const char* name;
  } curves[] = {{&mech::ContactStresses::camMPa, Qt::SolidLine, "cam / roller"},
                {&mech::ContactStresses::rollersMPa, Qt::DotLine, "roller / roller"},
                {&mech::ContactStresses::guideMPa, Qt::DashLine, "roller / guide face"}};
  // Cut at the panel's top by hand: an SVG keeps no clip.
  const double ceiling = axes.at(0, stressRange.to).y();
  p.save();
  p.setBrush(Qt::NoBrush);
  for (const auto& curve : curves) {
    // Held up to the float speed; past it, faint: the model no longer holds there.
    QPolygonF held, past;
    for (size_t i = 0; i < s.stresses.size(); ++i) {
      const auto& at = s.stresses[i];
      const QPointF point = axes.at(at.engineRpm, at.peak.*curve.value);
      QPolygonF& line = at.engineRpm <= floatRpm ? held : past;
      // A run that starts after the first sample begins at the previous sample, so the held and
      // past parts join with no gap.
      if (line.isEmpty() && i > 0)
        line << axes.at(s.stresses[i - 1].engineRpm, s.stresses[i - 1].peak.*curve.value);
      // Screen y grows downward, so a point above the ceiling has a smaller y.
      if (point.y() < ceiling) {
        if (!line.isEmpty()) {
          const QPointF last = line.back();
          // Ends the run exactly where it crosses the ceiling. With last.y 120, point.y 80 and
          // ceiling 100, the fraction is 20/40 = 0.5, giving the midpoint.
          line << last + (point - last) * ((last.y() - ceiling) / (last.y() - point.y()));
        }
        // Once a curve leaves the top, nothing of it is drawn at higher speeds, in either part.
        break;
      }
      line << point;
    }
    p.setPen(QPen(Qt::black, 1.8, curve.style, Qt::FlatCap, Qt::RoundJoin));
    if (held.size() > 1) p.drawPolyline(held);
    // The part past the float speed uses a thinner, faint pen.
    p.setPen(QPen(kPastColour, 1.4, curve.style, Qt::FlatCap, Qt::RoundJoin));
    if (past.size() > 1) p.drawPolyline(past);
  }
  p.restore();
  if (floats) {
    const QFont font = plotFont(12);
    const QString text = floatRpm > 0.0 ? "floats from " + rpmText(floatRpm) : QString("floats at standstill");
    const double textWidth = QFontMetricsF(font, p.device()).horizontalAdvance(text) + 6;
    // Along the foot, where no curve of this chart comes down to.
    const double top = area.bottom() - 20;
    const QRectF box = floatX + 4 + textWidth <= area.right() - 2 ? QRectF(floatX + 4, top, textWidth, 16)
                                                                  : QRectF(floatX - 4 - textWidth, top, textWidth, 16);
    drawText(p, box, Qt::AlignCenter, text, font, QColor(150, 40, 20));
  }

  const double y = kLowerTop + kLowerHeight + 52;
  p.save();
  p.setFont(plotFont(12));
  // The legend starts in the panel's label margin, aligned with its heading.
  double x = kStressLeft - 60;
  for (const auto& curve : curves) {
    const double textWidth = QFontMetricsF(p.font(), p.device()).horizontalAdvance(curve.name) + 4;
    drawLegendEntry(p, QPointF(x, y), QPen(Qt::black, 1.8, curve.style), textWidth, curve.name);
    x += 34 + textWidth + 24;
  }
  p.restore();
}

}  // namespace

// Used in the float sentences of the chart and the caption.
QString contactText(mech::Contact contact) {
  switch (contact) {
    case mech::Contact::Valve:
      return "the valve itself, leaving the rocker";
    case mech::Contact::Cam:
      return "the intermediate roller, leaving the cam";
    case mech::Contact::Guide:
      return "the intermediate roller, leaving the guide face";
    case mech::Contact::Rollers:
      return "the two rollers, parting";
  }
  return {};
}

std::vector<double> dynamicsChartSpeeds(double engineRpm) {
  std::vector<double> speeds{mech::kIdleEngineRpm, engineRpm, mech::kHighestEngineRpm};
  std::sort(speeds.begin(), speeds.end());
  speeds.erase(std::unique(speeds.begin(), speeds.end()), speeds.end());
  // If engineRpm matched idle or highest, unique left two speeds, and rated goes between them to
  // restore three. For example, an engineRpm equal to idle gives {idle, rated, highest}. A speed
  // above highest sorts last: {idle, highest, engineRpm}.
  if (speeds.size() < 3) speeds.insert(speeds.end() - 1, mech::kRatedEngineRpm);
  return speeds;
}

DynamicsSamples sampleDynamics(const mech::PhysicalScale& scale, const DynamicsInputs& inputs) {
  DynamicsSamples s;
  s.train = inputs.train;
  // The scale passed in overrides whatever millimetresPerPixel the inputs carried.
  s.train.millimetresPerPixel = scale.millimetresPerPixel;
  s.speeds = dynamicsChartSpeeds(inputs.engineRpm);
  // One train at the chart's setting serves both the cycle grid and the stress peaks.
  const mech::TrainDynamics train(mech::controlPieceAngleForSetting(kChartSetting), s.train);
  s.opens = train.motion().opens();
  s.closes = train.motion().closes();
  // The float speeds take most of the time: they go first, then the points, side by side.
  const size_t settings = kFloatSteps + 1;
  s.floats.resize(settings);
  s.cycle.resize(size_t(360 * kDynamicsPointsPerDegree));
  // Each index writes only its own element of vectors resized beforehand, so the calls share no
  // element while they run.
  sideBySide(settings + s.cycle.size(), [&](size_t i) {
    if (i < settings) {
      // i runs from 0 to kFloatSteps, so the first setting is 0 and the last is exactly
      // kHighestLiftSetting.
      const double setting = mech::kHighestLiftSetting * double(i) / kFloatSteps;
      s.floats[i] = {setting, mech::TrainDynamics(mech::controlPieceAngleForSetting(setting), s.train).floatSpeed()};
    } else {
      const size_t k = i - settings;
      // Grid point k sits at k / kDynamicsPointsPerDegree cam degrees, covering 0 up to but not
      // including 360.
      s.cycle[k] = train.at(double(k) / kDynamicsPointsPerDegree);
    }
  });
  // The peaks on the same grid as the model's peakStresses().
  for (double rpm = 0.0; rpm <= mech::kHighestEngineRpm + 1e-9; rpm += kStressStepRpm) {
    mech::ContactStresses peak;
    for (const mech::DynamicPoint& point : s.cycle) {
      const mech::ContactStresses at = train.stressesAt(point, rpm);
      // Each stress takes its own maximum, so the three peaks can come from different cam angles.
      peak.camMPa = std::max(peak.camMPa, at.camMPa);
      peak.rollersMPa = std::max(peak.rollersMPa, at.rollersMPa);
      peak.guideMPa = std::max(peak.guideMPa, at.guideMPa);
    }
    s.stresses.push_back({rpm, peak});
  }
  return s;
}

void paintDynamicsChart(QPainter& p, const DynamicsSamples& s) {
  p.save();
  beginChart(p, kDynamicsChartSize, "Loads in motion, float speed and contact stress",
             "the rigid valve train at a steady speed, its springs against its masses: newtons, engine rpm and "
             "megapascals");
  // The panels are independent, and all read the same samples.
  paintLoads(p, s);
  paintFloatSpeeds(p, s);
  paintStresses(p, s);
  // 72 px below the lower panels clears their legends at +52. Each paragraph then starts where the
  // previous one ended.
  double y = kLowerTop + kLowerHeight + 72;
  y = drawParagraph(p, kLeft - 60, y, kRight - kLeft + 60, inputsText(s.train));
  drawParagraph(p, kLeft - 60, y, kRight - kLeft + 60, kLimitsText);
  p.restore();
}

QString dynamicsCaption(const mech::PhysicalScale& scale, const DynamicsInputs& inputs) {
  // The caption builds its own inputs and train rather than taking samples, but with the same
  // scale, setting and speeds as sampleDynamics. Its float sentence therefore matches the last
  // entry of s.floats.
  mech::TrainInputs train = inputs.train;
  train.millimetresPerPixel = scale.millimetresPerPixel;
  const std::vector<double> speeds = dynamicsChartSpeeds(inputs.engineRpm);
  const QString setting = tickText(kChartSetting);
  return QString(
             "The rigid train in motion, from the model's springs and masses. Above: the loads at the valve end of "
             "the rocker, at the cam, on the guide face and between the rollers over the open span at setting "
             "%1, at %2; where a load reaches zero the contact opens and the valve floats, marked on the curve. "
             "Below: the float speed at every lift setting, marked by the contact that opens first, against the "
             "rated %3; and the peak Hertz pressure at the three roller contacts against engine speed at setting "
             "%1. %4 It holds for a rigid train without lash at a steady speed, its contacts frictionless but "
             "for the stated rolling loss, and only below the float speed.")
      .arg(setting, speedList(speeds, "and"), rpmText(mech::kRatedEngineRpm),
           firstFloatText(mech::TrainDynamics(mech::controlPieceAngleForSetting(kChartSetting), train).floatSpeed()));
}

}  // namespace velmirun::tool
