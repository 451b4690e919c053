#pragma once

// Shapes recorded from the painters, written for a page's canvas: SVG path data, CSS colours,
// and fills and pens as plain JSON objects that a script turns into Path2D shapes, gradients
// and stroke settings. Coordinates to a thousandth of a pixel.

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include "frames/part_recording.h"

namespace velmirun::tool {

// A point as [x, y].
QJsonArray pointJson(QPointF p);

// "#rrggbb", or "rgba(r,g,b,a)" when the colour is see-through.
QString cssColour(const QColor& c);

// SVG path data (M, L, C, Z); a subpath that ends where it starts is closed, so its ends
// join instead of taking caps, as they do when Qt strokes it.
QString svgPathData(const QPainterPath& path);

// {"fill": {"colour"} | {"linear": [from, to], "stops"} | {"radial": [focal, centre, radius],
// "stops"}, "rule": "evenodd" | "nonzero", "stroke": {"colour", "width", "cap", "join",
// "miterLimit"}}, each part present only when the shape has it. The path is not included.
QJsonObject shapeStyleJson(const RecordedShape& shape);

}  // namespace velmirun::tool
