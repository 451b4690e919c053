/*
 * Draws charts. PlotAxes maps data coordinates into a pixel rectangle, paints the grid, frame,
 * tick labels and axis titles, plots sampled curves clipped to that rectangle, and draws dashed
 * markers. The free functions clear and title the page, choose the font, and cycle through three
 * level colours. Each PlotAxes method and drawTitle saves and restores the painter around its
 * work, so pens, fonts and transforms do not carry over from one call to the next.
 */
#include "tools/plot_axes.h"

#include <cmath>

namespace velmirun::tool {

namespace {
const QColor kGrid(225, 225, 225);
const QColor kText(0, 0, 0);
}  // namespace

// The map is linear: x_.from sits at the left edge and x_.to at the right, and y is flipped so
// y_.from sits at the bottom. For example, with an x range of 0 to 360 over an area whose left is
// 100 and width is 720, x = 90 maps to 100 + 720 * 90 / 360 = 280.
QPointF PlotAxes::at(double x, double y) const {
  return {area_.left() + area_.width() * (x - x_.from) / (x_.to - x_.from),
          area_.bottom() - area_.height() * (y - y_.from) / (y_.to - y_.from)};
}

void PlotAxes::draw(QPainter& p, const QString& xTitle, const QString& yTitle, bool xLabels) const {
  p.save();
  p.setFont(plotFont(12));
  // Ticks are the whole multiples of |step| inside the range, whichever end is larger. The 1e-9
  // slack keeps an end that is a multiple despite rounding, and values within 1e-12 of zero become
  // exactly 0, so no label reads "-0". For example, -2.5 to 7 with step 2 gives first =
  // ceil(-1.25) * 2 = -2, then -2, 0, 2, 4, 6.
  const auto ticks = [](const AxisRange& r, auto each) {
    const double step = std::abs(r.step);
    const double first = std::ceil(std::min(r.from, r.to) / step - 1e-9) * step;
    for (double v = first; v <= std::max(r.from, r.to) + 1e-9; v += step) each(std::abs(v) < 1e-12 ? 0.0 : v);
  };
  p.setPen(QPen(kGrid, 1));
  ticks(x_, [&](double v) { p.drawLine(at(v, y_.from), at(v, y_.to)); });
  ticks(y_, [&](double v) { p.drawLine(at(x_.from, v), at(x_.to, v)); });
  // A darker zero line is drawn only when the y range runs from below zero to above it.
  if (y_.from < 0 && y_.to > 0) {
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(at(x_.from, 0), at(x_.to, 0));
  }
  p.setPen(QPen(kText, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(area_);
  // The x tick values and x title appear only when xLabels is set, but the y labels are always
  // drawn.
  if (xLabels) {
    ticks(x_, [&](double v) {
      // at(v, 0) is used only for its x position. Each label is 60 wide and centred on its tick.
      p.drawText(QRectF(at(v, 0).x() - 30, area_.bottom() + 3, 60, 16), Qt::AlignCenter, QString::number(v));
    });
    p.drawText(QRectF(area_.left(), area_.bottom() + 20, area_.width(), 18), Qt::AlignCenter, xTitle);
  }
  ticks(y_, [&](double v) {
    p.drawText(QRectF(area_.left() - 62, at(0, v).y() - 8, 56, 16), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(v, 'g', 4));
  });
  // Rotating by -90 degrees about a point 76 left of the area writes the y title upward, centred
  // on the area's height. The text rectangle is 60 wider on each side than that height, so a
  // longer title still stays centred.
  p.translate(area_.left() - 76, area_.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-area_.height() / 2 - 60, -10, area_.height() + 120, 20), Qt::AlignCenter, yTitle);
  p.restore();
}

void PlotAxes::curve(QPainter& p, const QColor& colour, double from, double to, int steps,
                     const std::function<double(double)>& f, double width) const {
  QPainterPath path;
  // steps is the number of straight segments: steps + 1 samples, evenly spaced from `from` to
  // `to`. For example, 4 steps over 0 to 1 samples 0, 0.25, 0.5, 0.75 and 1.
  for (int i = 0; i <= steps; ++i) {
    const double x = from + (to - from) * i / steps;
    const QPointF point = at(x, f(x));
    if (i == 0)
      path.moveTo(point);
    else
      path.lineTo(point);
  }
  p.save();
  // The clip keeps curve values outside the y range from spilling over the frame and the labels.
  p.setClipRect(area_);
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.restore();
}

void PlotAxes::marker(QPainter& p, double x, const QColor& colour) const {
  p.save();
  p.setPen(QPen(colour, 1, Qt::DashLine));
  p.drawLine(at(x, y_.from), at(x, y_.to));
  p.restore();
}

void beginChart(QPainter& p, QSizeF size, const QString& title, const QString& subtitle) {
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
  drawTitle(p, size.width(), title, subtitle);
}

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

QFont plotFont(double pixelSize, bool bold) {
  QFont font("DejaVu Sans");
  font.setPixelSize(int(std::lround(pixelSize)));
  font.setBold(bold);
  return font;
}

// The colour index wraps with level % 3, so level 3 gets the first colour again.
QColor levelColour(int level) {
  static const QColor colours[] = {QColor(80, 150, 230), QColor(235, 160, 40), QColor(200, 50, 60)};
  return colours[level % 3];
}

}  // namespace velmirun::tool
