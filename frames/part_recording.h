#pragma once

// Painting recorded as shapes instead of pixels: every path, polygon, ellipse, rectangle
// and line a painting function draws, with its fill and its pen, in the painter's starting
// coordinates. A page that replays them draws what the painters draw, from the same code.

#include <QBrush>
#include <QPainterPath>
#include <QPen>

#include <functional>
#include <vector>

class QPainter;

namespace velmirun {

struct RecordedShape {
  QPainterPath path;  // with its fill rule; a polygon's outline is closed
  QBrush fill;        // Qt::NoBrush when the shape is only stroked; gradients in path coordinates
  QPen stroke;        // Qt::NoPen when the shape is only filled
};

// Runs `paint` on a recording device and returns its shapes in painting order. Only solid
// pens, solid or gradient brushes and turns and shifts of the coordinates are recorded;
// anything else (text, images, scaling, dashes) throws std::logic_error, so a part drawn in
// a way the replay cannot show fails loudly instead of going missing.
std::vector<RecordedShape> recordPainting(const std::function<void(QPainter&)>& paint);

}  // namespace velmirun
