/*
 * Implements the axis panel and the chart helpers around it. PlotAxes maps values into its
 * rectangle through at(), which all of its drawing methods use: draw() lays down grid, frame, tick
 * labels and titles; curve() samples a function into a clipped path; drawRightLabels() and
 * drawCrankDegrees() add second scales. Tick texts go through tickLabels(), which picks one
 * power-of-ten factor per axis, and titleWithFactor() writes that factor into the axis title. Each
 * PlotAxes drawing method saves and restores the painter, so the caller's pen, font and clip
 * survive it.
 */
#include "charts/plot_axes.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "frames/palette.h"

namespace velmirun::tool {

namespace {
const QColor kGrid(225, 225, 225);
const QColor kText(0, 0, 0);
}  // namespace

// A linear map from the ranges onto area_, with y flipped because screen y grows downward. For
// example, with left 100, width 400 and x from 0 to 360, x = 90 gives 100 + 400 × 90 / 360 = 200;
// y_.from lands on the bottom edge.
QPointF PlotAxes::at(double x, double y) const {
  return {area_.left() + area_.width() * (x - x_.from) / (x_.to - x_.from),
          area_.bottom() - area_.height() * (y - y_.from) / (y_.to - y_.from)};
}

namespace {

// The values of the grid lines of `r`, from its lower end up, with -0 as 0.
std::vector<double> gridValues(const AxisRange& r) {
  // Starts at the first multiple of the step at or above the lower end. The 1e-9 slack lets an end
  // that is already a multiple, such as 1.0 after four steps of 0.25, survive rounding on both
  // ends. Near-zero sums like 5.5e-17 are stored as exact 0 so the label reads "0".
  std::vector<double> values;
  const double step = std::abs(r.step);
  const double first = std::ceil(std::min(r.from, r.to) / step - 1e-9) * step;
  for (double v = first; v <= std::max(r.from, r.to) + 1e-9; v += step)
    values.push_back(std::abs(v) < 1e-9 * step ? 0.0 : v);
  return values;
}

// Gives 0 for an empty list, so an axis with no ticks gets no label width.
double widest(const QFontMetricsF& metrics, const QStringList& texts) {
  double width = 0.0;
  for (const QString& text : texts) width = std::max(width, metrics.horizontalAdvance(text));
  return width;
}

// Tick labels stand this far from the frame; axis titles keep this much room from the labels.
constexpr double kLabelGap = 6.0;
constexpr double kTitleGap = 4.0;
// Heights of the text boxes for tick labels and for rotated side titles.
constexpr double kLabelHeight = 16.0;
constexpr double kTitleHeight = 20.0;
// The side titles' centre lines stand at least this far from the frame, so the titles of
// stacked panels line up when their labels are narrow.
constexpr double kLeftTitleOffset = 76.0;
constexpr double kRightTitleOffset = 72.0;

// An upright title centred on the vertical line `x`, read from below (`angle` −90) or from
// above (90).
void drawSideTitle(QPainter& p, const QRectF& area, double x, double angle, const QString& title) {
  // The painter is moved to the title's centre and then rotated, so the text box is laid out
  // around the origin. The box reaches 60 past the panel's height at each end.
  p.save();
  p.translate(x, area.center().y());
  p.rotate(angle);
  p.drawText(QRectF(-area.height() / 2 - 60, -kTitleHeight / 2, area.height() + 120, kTitleHeight),
             Qt::AlignCenter, title);
  p.restore();
}

}  // namespace

// The grid is drawn first so that the frame and the labels cover it.
void PlotAxes::draw(QPainter& p, const QString& xTitle, const QString& yTitle, bool xLabels) const {
  p.save();
  p.setFont(plotFont(12));
  // The same grid values are used for the lines and the labels, so every label sits on a grid
  // line.
  const std::vector<double> xs = gridValues(x_), ys = gridValues(y_);
  p.setPen(QPen(kGrid, 1));
  for (const double v : xs) p.drawLine(at(v, y_.from), at(v, y_.to));
  for (const double v : ys) p.drawLine(at(x_.from, v), at(x_.to, v));
  // The darker zero line is drawn only when zero lies strictly inside the range; a zero at an edge
  // would fall on the frame.
  if (y_.from < 0 && y_.to > 0) {
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(at(x_.from, 0), at(x_.to, 0));
  }
  p.setPen(QPen(kText, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(area_);
  // The metrics are taken for the painter's device, so the measured widths match that device.
  const QFontMetricsF metrics(p.font(), p.device());
  if (xLabels) {
    const TickLabels labels = tickLabels(xs);
    // All x labels share one box width of at least 60, centred on their grid line.
    const double width = std::max(60.0, widest(metrics, labels.texts) + 4.0);
    for (size_t i = 0; i < xs.size(); ++i)
      p.drawText(QRectF(at(xs[i], 0).x() - width / 2, area_.bottom() + 3, width, kLabelHeight),
                 Qt::AlignCenter, labels.texts[qsizetype(i)]);
    p.drawText(QRectF(area_.left(), area_.bottom() + 20, area_.width(), 18), Qt::AlignCenter,
               titleWithFactor(xTitle, labels.exponent));
  }
  // The y labels are drawn even when xLabels is false, for stacked panels.
  const TickLabels labels = tickLabels(ys);
  const double width = widest(metrics, labels.texts) + 2.0;
  for (size_t i = 0; i < ys.size(); ++i)
    p.drawText(
        QRectF(area_.left() - kLabelGap - width, at(0, ys[i]).y() - kLabelHeight / 2, width, kLabelHeight),
        Qt::AlignRight | Qt::AlignVCenter, labels.texts[qsizetype(i)]);
  // The more leftward of the fixed offset and the room the labels need is used. Labels 40 wide
  // need 6 + 40 + 4 + 10 = 60 from the frame, so the title stays at 76. Labels 70 wide push it out
  // to 90.
  const double titleX = std::min(area_.left() - kLeftTitleOffset,
                                 area_.left() - kLabelGap - width - kTitleGap - kTitleHeight / 2);
  if (!yTitle.isEmpty()) drawSideTitle(p, area_, titleX, -90, titleWithFactor(yTitle, labels.exponent));
  p.restore();
}

// The function is sampled at steps + 1 evenly spaced points, both ends included; steps 4 from 0 to
// 360 gives 0, 90, 180, 270 and 360. Points outside the y range land outside area_ and are cut off
// by the clip.
void PlotAxes::curve(QPainter& p, const QColor& colour, double from, double to, int steps,
                     const std::function<double(double)>& f, double width) const {
  QPainterPath path;
  for (int i = 0; i <= steps; ++i) {
    const double x = from + (to - from) * i / steps;
    const QPointF point = at(x, f(x));
    if (i == 0)
      path.moveTo(point);
    else
      path.lineTo(point);
  }
  p.save();
  p.setClipRect(area_);
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.restore();
}

void PlotAxes::drawRightLabels(QPainter& p, const QString& title,
                               const std::function<double(double)>& convert) const {
  p.save();
  p.setFont(plotFont(12));
  p.setPen(kText);
  // Round values of the second unit, placed where they fall on the first unit's axis.
  const double perUnit = convert(1.0) - convert(0.0);
  std::vector<double> values, ys;
  // niceRange is applied to the converted ends, so the labels are round in the second unit. The
  // round range can reach past the panel, so values outside it are dropped.
  for (const double v : gridValues(niceRange(convert(y_.from), convert(y_.to)))) {
    const double y = at(0, (v - convert(0.0)) / perUnit).y();
    // The half-pixel slack keeps labels that fall on the top or bottom edge.
    if (y < area_.top() - 0.5 || y > area_.bottom() + 0.5) continue;
    values.push_back(v);
    ys.push_back(y);
  }
  const TickLabels labels = tickLabels(values);
  const double width = widest(QFontMetricsF(p.font(), p.device()), labels.texts) + 2.0;
  for (size_t i = 0; i < ys.size(); ++i) {
    p.drawLine(QPointF(area_.right(), ys[i]), QPointF(area_.right() + 4, ys[i]));
    p.drawText(QRectF(area_.right() + kLabelGap, ys[i] - kLabelHeight / 2, width, kLabelHeight),
               Qt::AlignLeft | Qt::AlignVCenter, labels.texts[qsizetype(i)]);
  }
  // The more rightward position is used here, mirroring the left title's rule.
  const double titleX = std::max(area_.right() + kRightTitleOffset,
                                 area_.right() + kLabelGap + width + kTitleGap + kTitleHeight / 2);
  drawSideTitle(p, area_, titleX, 90, titleWithFactor(title, labels.exponent));
  p.restore();
}

// Ticks stand every second x grid line, so a cam grid of 10 gives a tick every 20 cam degrees,
// labelled through mechanism::crankDegrees. Ticks within 20 px of the left edge are skipped to
// leave room for the "crank degrees" name, which ends 4 px left of the frame.
void PlotAxes::drawCrankDegrees(QPainter& p) const {
  p.save();
  p.setFont(plotFont(11));
  p.setPen(QColor(90, 90, 90));
  const double step = std::abs(x_.step) * 2.0;  // every other cam-degree grid line
  for (double v = std::ceil(std::min(x_.from, x_.to) / step - 1e-9) * step;
       v <= std::max(x_.from, x_.to) + 1e-9; v += step) {
    const double x = at(v, 0).x();
    if (x - area_.left() < 20) continue;  // room for the axis name at the left
    p.drawLine(QPointF(x, area_.top()), QPointF(x, area_.top() - 4));
    p.drawText(QRectF(x - 30, area_.top() - 18, 60, 14), Qt::AlignCenter,
               QString::number(mechanism::crankDegrees(v)));
  }
  p.drawText(QRectF(area_.left() - 104, area_.top() - 18, 100, 14), Qt::AlignRight | Qt::AlignVCenter,
             "crank degrees");
  p.restore();
}

void PlotAxes::marker(QPainter& p, double x, const QColor& colour) const {
  p.save();
  p.setPen(QPen(colour, 1, Qt::DashLine));
  p.drawLine(at(x, y_.from), at(x, y_.to));
  p.restore();
}

// The antialiasing hint is set outside any save, so it stays on for everything drawn afterwards.
void beginChart(QPainter& p, QSizeF size, const QString& title, const QString& subtitle) {
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
  drawTitle(p, size.width(), title, subtitle);
}

// The title sits in the band from y 10 to 34, and the subtitle in the band from 34 to 52.
void drawTitle(QPainter& p, double width, const QString& title, const QString& subtitle) {
  p.save();
  p.setPen(kText);
  p.setFont(plotFont(17, true));
  p.drawText(QRectF(0, 10, width, 24), Qt::AlignCenter, title);
  if (!subtitle.isEmpty()) {
    p.setFont(plotFont(12));
    p.drawText(QRectF(0, 34, width, 18), Qt::AlignCenter, subtitle);
  }
  p.restore();
}

// The step is the smallest of 1, 2, 2.5, 5 and 10 times the raw step's decade that is at least the
// raw step. The ends are then widened to multiples of it. For 0.3 to 7.2 in 5 steps, the raw step
// is 1.38, the step becomes 2 and the range 0 to 8.
AxisRange niceRange(double low, double high, int steps) {
  if (low > high) std::swap(low, high);
  if (high - low < 1e-12) high = low + 1.0;  // a flat curve still gets a labelled axis
  const double span = std::max(high - low, 1e-12);
  const double raw = span / steps;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude;
  for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * magnitude >= raw) {
      step = m * magnitude;
      break;
    }
  return {std::floor(low / step + 1e-9) * step, std::ceil(high / step - 1e-9) * step, step};
}

QString assumptionsText(const mechanism::PhysicalScale& scale) {
  return QString(
             "Scale %1 mm per picture pixel; engine %2 rpm, camshaft %3 rpm (%4 cam degrees per second); "
             "1 cam degree = 2 crank degrees.")
      .arg(scale.millimetresPerPixel, 0, 'g', 4)
      .arg(scale.engineRpm, 0, 'g', 6)
      .arg(scale.camshaftRpm(), 0, 'g', 6)
      .arg(scale.camDegreesPerSecond(), 0, 'g', 6);
}

// Values within 1e-12 of zero print as "0". Very small or very large values use 3 significant
// digits, whole numbers from 10 000 up print without an exponent, and everything else uses 6
// significant digits. Every hyphen, the exponent's sign included, becomes U+2212.
QString tickText(double value) {
  if (std::abs(value) < 1e-12) return "0";
  QString text;
  if (std::abs(value) < 1e-5 || std::abs(value) >= 1e12)
    text = QString::number(value, 'g', 3);
  else if (std::abs(value) >= 1e4 && value == std::round(value))
    text = QString::number(qint64(value));  // 1000000, not 1e+06
  else
    text = QString::number(value, 'g', 6);
  return text.replace('-', QChar(0x2212));
}

// The exponent is the multiple of three at or below log10 of the largest magnitude. For 25000,
// floor(4.40 / 3) = 1 gives 3 and the label "25". For 0.004, floor(−0.80) = −1 gives −3 and the
// label "4". All-zero values keep exponent 0.
TickLabels tickLabels(const std::vector<double>& values) {
  TickLabels labels;
  labels.values = values;
  double largest = 0.0;
  for (const double v : values) largest = std::max(largest, std::abs(v));
  if (largest > 0.0 && (largest >= 1e4 || largest < 1e-2))
    labels.exponent = 3 * int(std::floor(std::log10(largest) / 3.0));
  const double divisor = std::pow(10.0, labels.exponent);
  for (const double v : values) labels.texts << tickText(v / divisor);
  return labels;
}

QString titleWithFactor(const QString& title, int exponent) {
  if (exponent == 0) return title;
  // Each of these superscript digits is a single UTF-16 unit, so it can be indexed by digit value.
  static const QString superscripts = QString::fromUtf8("⁰¹²³⁴⁵⁶⁷⁸⁹");
  QString power = "10";
  if (exponent < 0) power += QChar(0x207B);  // superscript minus
  for (const QChar digit : QString::number(std::abs(exponent))) power += superscripts[digit.digitValue()];
  // The factor goes in front of the unit after the last ", ". For example, "lift, m" with −3
  // becomes "lift, 10⁻³ m".
  const qsizetype comma = title.lastIndexOf(", ");
  if (comma < 0) return QString("%1 (×%2)").arg(title, power);
  return title.left(comma + 2) + power + " " + title.mid(comma + 2);
}

QFont plotFont(double pixelSize, bool bold) {
  QFont font("DejaVu Sans");
  // The size is rounded to whole pixels, so 12.5 becomes 13.
  font.setPixelSize(int(std::lround(pixelSize)));
  font.setBold(bold);
  return font;
}

// Levels past the palette's end wrap back to its start.
QColor levelColour(int level) { return palette::kLevelColours[level % std::size(palette::kLevelColours)]; }

// The sample line is 28 long and the text starts 6 past its end, in a 16-high box centred on the
// line. The pen is left set to black.
void drawLegendEntry(QPainter& p, QPointF at, const QPen& pen, double textWidth, const QString& text) {
  p.setPen(pen);
  p.drawLine(at, at + QPointF(28, 0));
  p.setPen(Qt::black);
  p.drawText(QRectF(at.x() + 34, at.y() - 8, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace velmirun::tool
