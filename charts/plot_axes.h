#pragma once

// A labelled panel of axes for the diagrams: maps values to the drawing, draws grid, ticks,
// axis titles with units, and clips curves to the panel. Draws on any QPainter device.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <QStringList>

#include <functional>
#include <vector>

#include "model/units.h"

namespace velmirun::tool {

struct AxisRange {
  double from = 0.0;  // value at the left or bottom edge
  double to = 1.0;    // value at the right or top edge
  double step = 0.1;  // between labelled grid lines
};

class PlotAxes {
public:
  PlotAxes(QRectF area, AxisRange x, AxisRange y) : area_(area), x_(x), y_(y) {}

  QPointF at(double x, double y) const;
  const QRectF& area() const { return area_; }

  // Grid, frame, tick labels and the axis titles (`xTitle` under, `yTitle` left, upright); an
  // empty `yTitle` draws none, for a panel that shares the axis of the one to its left.
  void draw(QPainter& p, const QString& xTitle, const QString& yTitle, bool xLabels = true) const;
  // A curve through (x, f(x)) for x from `from` to `to` in `steps` steps, clipped to the panel.
  void curve(QPainter& p, const QColor& colour, double from, double to, int steps,
             const std::function<double(double)>& f, double width = 2.0) const;
  // Tick labels on the right edge at the same grid lines, each value converted by
  // `convert` (a second unit for the same quantity), with its own title.
  void drawRightLabels(QPainter& p, const QString& title, const std::function<double(double)>& convert) const;
  // Crank-degree labels along the top edge for an x axis in cam degrees.
  void drawCrankDegrees(QPainter& p) const;
  // A dashed vertical line at x.
  void marker(QPainter& p, double x, const QColor& colour) const;

private:
  QRectF area_;
  AxisRange x_;
  AxisRange y_;
};

// A page or picture title, centred at the top of `width`.
void drawTitle(QPainter& p, double width, const QString& title, const QString& subtitle = {});

// Starts a chart of `size`: antialiased, on white, with its title at the top.
void beginChart(QPainter& p, QSizeF size, const QString& title, const QString& subtitle);

// A range with round ends that holds [low, high] in about `steps` labelled steps.
AxisRange niceRange(double low, double high, int steps = 5);

// The assumptions every chart states: the scale and the speeds.
QString assumptionsText(const mechanism::PhysicalScale& scale);

// A number for a tick label: few digits, no exponent for ordinary sizes, "−" for minus.
QString tickText(double value);

// The one rule for every axis's tick labels: when the largest tick is 10 000 or more, or
// under 0.01, the values are shown divided by a power of ten that is a multiple of three,
// and the axis title names it, so no label grows past four digits at any scale or speed.
struct TickLabels {
  int exponent = 0;  // the labels show value ÷ 10^exponent
  std::vector<double> values;
  QStringList texts;
};
TickLabels tickLabels(const std::vector<double>& values);
// "jerk, m/s³" with exponent 6 becomes "jerk, 10⁶ m/s³"; a title without a unit after a
// comma gets "(×10⁶)".
QString titleWithFactor(const QString& title, int exponent);

// Fonts sized in the drawing's own units, the same on images, SVG and PDF.
QFont plotFont(double pixelSize, bool bold = false);

// The colours of the three lift levels, shared by every diagram.
QColor levelColour(int level);

// One legend entry at `at` (the left end of its sample line): a short line drawn with `pen`,
// then `text` in black in a box `textWidth` wide.
void drawLegendEntry(QPainter& p, QPointF at, const QPen& pen, double textWidth, const QString& text);

}  // namespace velmirun::tool
