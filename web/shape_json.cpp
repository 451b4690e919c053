/*
 * Turns recorded shapes into JSON and SVG path text for a page's canvas. Every number goes through
 * the same thousandth rounding, so paths, points and colours match one another.
 */
#include "web/shape_json.h"

#include <QBrush>
#include <QGradient>
#include <QPen>
#include <QRegularExpression>

#include <cmath>
#include <initializer_list>

namespace velmirun::tool {

namespace {

// Rounds to a thousandth, turns a rounded -0 into 0, then strips trailing zeros and a bare dot:
// 2.5004 gives "2.500" and then "2.5"; 3 gives "3".
QString number(double v) {
  const double r = std::round(v * 1000.0) / 1000.0;
  return QString::number(r == 0.0 ? 0.0 : r, 'f', 3).remove(QRegularExpression("\\.?0+$"));
}

// Stops are read from any gradient before the style is checked; a pattern that is neither linear
// nor radial falls to the plain colour.
QJsonObject brushJson(const QBrush& brush) {
  QJsonArray stops;
  if (const QGradient* g = brush.gradient())
    for (const QGradientStop& stop : g->stops()) stops.append(QJsonArray{stop.first, cssColour(stop.second)});
  switch (brush.style()) {
    case Qt::LinearGradientPattern: {
      // The cast holds because the style says which gradient class the brush carries.
      const auto* g = static_cast<const QLinearGradient*>(brush.gradient());
      return {{"linear", QJsonArray{pointJson(g->start()), pointJson(g->finalStop())}}, {"stops", stops}};
    }
    case Qt::RadialGradientPattern: {
      const auto* g = static_cast<const QRadialGradient*>(brush.gradient());
      return {{"radial", QJsonArray{pointJson(g->focalPoint()), pointJson(g->center()), g->radius()}},
              {"stops", stops}};
    }
    default:
      return {{"colour", cssColour(brush.color())}};
  }
}

QJsonObject penJson(const QPen& pen) {
  // Any cap other than flat or round is written as square; any join other than round or bevel is
  // written as miter.
  const char* cap = pen.capStyle() == Qt::FlatCap    ? "butt"
                    : pen.capStyle() == Qt::RoundCap ? "round"
                                                     : "square";
  const char* join = pen.joinStyle() == Qt::RoundJoin   ? "round"
                     : pen.joinStyle() == Qt::BevelJoin ? "bevel"
                                                        : "miter";
  return {{"colour", cssColour(pen.color())},
          {"width", pen.widthF()},
          {"cap", cap},
          {"join", join},
          {"miterLimit", pen.miterLimit()}};
}

}  // namespace

QJsonArray pointJson(QPointF p) {
  return {std::round(p.x() * 1000.0) / 1000.0, std::round(p.y() * 1000.0) / 1000.0};
}

QString cssColour(const QColor& c) {
  // Opaque colours stay hex; otherwise alpha uses number(), so alphaF 0.5 gives rgba(r,g,b,0.5).
  if (c.alpha() == 255) return c.name(QColor::HexRgb);
  return QString("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(number(c.alphaF()));
}

QString svgPathData(const QPainterPath& path) {
  QString d;
  QPointF start, last;
  bool open = false;  // a subpath is being written
  // Catches subpaths that end on their start through a curve; a closing line has already written Z
  // and cleared open.
  const auto closeIfBack = [&] {
    if (open && last == start) d += 'Z';
    open = false;
  };
  const auto to = [&](char command, std::initializer_list<QPointF> points) {
    d += command;
    bool first = true;
    for (const QPointF p : points) {
      if (!first) d += ' ';
      d += number(p.x()) + ' ' + number(p.y());
      first = false;
    }
  };
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      closeIfBack();
      start = last = e;
      open = true;
      to('M', {e});
    } else if (e.isLineTo()) {
      // The line back to the start is the closing one: Z draws it and joins the ends.
      const bool closing =
          QPointF(e) == start && (i + 1 == path.elementCount() || path.elementAt(i + 1).isMoveTo());
      if (closing) {
        d += 'Z';
        open = false;
      } else {
        to('L', {e});
      }
      last = e;
    } else if (e.isCurveTo()) {
      // Qt stores a cubic as CurveTo followed by two data elements, the second control point and
      // the end; i += 2 skips past them.
      const QPointF c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
      to('C', {e, c2, end});
      last = end;
      i += 2;
    }
  }
  closeIfBack();
  return d;
}

QJsonObject shapeStyleJson(const RecordedShape& shape) {
  QJsonObject item;
  if (shape.fill.style() != Qt::NoBrush) {
    item["fill"] = brushJson(shape.fill);
    // The fill rule is written only with a fill, since only filling uses it.
    item["rule"] = shape.path.fillRule() == Qt::OddEvenFill ? "evenodd" : "nonzero";
  }
  if (shape.stroke.style() != Qt::NoPen) item["stroke"] = penJson(shape.stroke);
  return item;
}

}  // namespace velmirun::tool
