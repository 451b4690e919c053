#include "packaging/icon_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmirun {

namespace {

// The picture is laid out on a 32 × 32 grid and scaled to the requested size.
constexpr double kGrid = 32.0;

// Cam: axis, base circle and blunt nose pointing up and to the right.
const QPointF kCamAxis(19.0, 12.5);
constexpr double kCamBaseRadius = 7.5;
constexpr double kCamNoseDistance = 11.0;
constexpr double kCamNoseRadius = 2.5;
constexpr double kCamNoseDegrees = -45.0;  // screen angle, clockwise from the right
constexpr double kCamFaceCircleRadius = 5.5;

// Intermediate roller: resting on the cam's base circle, below and to its left.
const QPointF kRollerCentre(9.5, 21.5);
constexpr double kRollerRadius = 5.5;
constexpr double kRollerBoreRadius = 1.5;
constexpr double kCrosshairHalfLength = 3.5;

QPointF polar(QPointF centre, double radius, double radians) {
  return centre + QPointF(radius * std::cos(radians), radius * std::sin(radians));
}

QPainterPath circle(QPointF centre, double radius) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  return path;
}

// Base circle and nose circle joined by their two outer tangents.
QPainterPath buildCamOutline() {
  const double nose = kCamNoseDegrees * std::numbers::pi / 180.0;
  const QPointF noseCentre = polar(kCamAxis, kCamNoseDistance, nose);
  // Angle between the nose direction and the radius to each tangent point.
  const double spread = std::acos((kCamBaseRadius - kCamNoseRadius) / kCamNoseDistance);
  QPolygonF flanks;
  flanks << polar(kCamAxis, kCamBaseRadius, nose - spread) << polar(noseCentre, kCamNoseRadius, nose - spread)
         << polar(noseCentre, kCamNoseRadius, nose + spread)
         << polar(kCamAxis, kCamBaseRadius, nose + spread);
  QPainterPath path;
  path.addPolygon(flanks);
  path.closeSubpath();
  return path.united(circle(kCamAxis, kCamBaseRadius)).united(circle(noseCentre, kCamNoseRadius));
}

// Built once: uniting the shapes takes longer than painting the whole icon.
const QPainterPath& camOutline() {
  static const QPainterPath outline = buildCamOutline();
  return outline;
}

void paintRocker(QPainter& painter, const IconColours& colours, bool detailed) {
  // Adjusting screw hanging from the lever's right end, towards the valve.
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours.screw);
  painter.drawRect(QRectF(25.0, 28.0, 3.0, 4.0));

  // The lever: lit top over a shaded underside, from the eye on the left to the screw end.
  QPolygonF lever;
  lever << QPointF(3.0, 26.0) << QPointF(31.0, 25.0) << QPointF(31.0, 29.0) << QPointF(3.0, 31.0);
  painter.setBrush(colours.rockerShade);
  painter.drawPolygon(lever);
  QPolygonF top;
  top << QPointF(3.0, 26.0) << QPointF(31.0, 25.0) << QPointF(31.0, 27.0) << QPointF(3.0, 28.5);
  painter.setBrush(colours.rocker);
  painter.drawPolygon(top);

  // The pivot eye, its bore a hole that shows what lies behind the icon.
  const QPointF eye(4.0, 28.0);
  QPainterPath eyeRing = circle(eye, 3.5);
  if (detailed) eyeRing.addEllipse(eye, 1.25, 1.25);
  eyeRing.setFillRule(Qt::OddEvenFill);
  painter.setBrush(colours.rockerShade);
  painter.drawPath(eyeRing);
}

void paintRoller(QPainter& painter, const IconColours& colours, bool detailed, double line, double edge) {
  // Edged where there is room, so the white roller stands out on a light desktop too.
  painter.setPen(detailed ? QPen(colours.rollerLine, edge) : QPen(Qt::NoPen));
  painter.setBrush(colours.roller);
  // The edge lies just outside the roller, so it takes nothing from the white.
  const double radius = detailed ? kRollerRadius + edge / 2.0 : kRollerRadius;
  painter.drawEllipse(kRollerCentre, radius, radius);
  if (detailed) {
    // The gap between the outer ring and the ring of balls.
    painter.setPen(QPen(colours.rollerLine, line));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(kRollerCentre, kRollerRadius - 1.5, kRollerRadius - 1.5);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours.rollerLine);
  painter.drawEllipse(kRollerCentre, kRollerBoreRadius, kRollerBoreRadius);
}

void paintCrosshair(QPainter& painter, const IconColours& colours, double scale) {
  // On whole device pixels at every size, so the red stays pure even in the small palettes.
  const int width = std::max(1, static_cast<int>(std::lround(scale)));
  const int x = static_cast<int>(std::lround(kRollerCentre.x() * scale - width / 2.0));
  const int y = static_cast<int>(std::lround(kRollerCentre.y() * scale - width / 2.0));
  const int reach = static_cast<int>(std::lround(kCrosshairHalfLength * scale));
  painter.save();
  painter.resetTransform();
  painter.fillRect(QRect(x - reach, y, 2 * reach + width, width), colours.crosshair);
  painter.fillRect(QRect(x, y - reach, width, 2 * reach + width), colours.crosshair);
  painter.restore();
}

void paintControlPiece(QPainter& painter, const IconColours& colours) {
  // Front face, concave towards the roller, drawn in front of it.
  QPainterPath front;
  front.moveTo(0.0, 14.0);
  front.lineTo(5.5, 13.5);
  front.quadTo(3.0, 18.5, 4.0, 23.0);
  front.lineTo(0.0, 23.0);
  front.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours.controlFront);
  painter.drawPath(front);

  // Top face, its long edge falling a little to the right.
  QPolygonF top;
  top << QPointF(0.0, 10.5) << QPointF(7.0, 11.5) << QPointF(5.5, 13.5) << QPointF(0.0, 14.0);
  painter.setBrush(colours.controlTop);
  painter.drawPolygon(top);
}

void paintCam(QPainter& painter, const IconColours& colours, bool detailed, double line) {
  painter.setPen(QPen(colours.camLine, line));
  painter.setBrush(colours.camFace);
  painter.drawPath(camOutline());
  painter.setBrush(Qt::NoBrush);
  if (detailed) painter.drawEllipse(kCamAxis, kCamFaceCircleRadius, kCamFaceCircleRadius);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours.camLine);
  painter.drawEllipse(kCamAxis, 1.25, 1.25);
}

}  // namespace

QList<QRgb> IconColours::palette() const {
  QList<QRgb> colours;
  for (const QColor& colour : {background, camFace, camLine, roller, rollerLine, crosshair, controlTop,
                               controlFront, rocker, rockerShade, screw}) {
    if (!colours.contains(colour.rgba())) colours.append(colour.rgba());
  }
  return colours;
}

IconColours fullIconColours() {
  IconColours colours;
  colours.background = QColor(0, 0, 0, 0);  // transparent: the desktop shows through
  colours.camFace = QColor(252, 252, 136);
  colours.camLine = QColor(140, 100, 24);
  colours.roller = QColor(255, 255, 255);
  colours.rollerLine = QColor(64, 64, 64);
  colours.crosshair = QColor(228, 0, 0);
  colours.controlTop = QColor(244, 132, 100);
  colours.controlFront = QColor(132, 132, 132);
  colours.rocker = QColor(184, 212, 56);
  colours.rockerShade = QColor(72, 84, 40);
  colours.screw = QColor(192, 192, 192);
  return colours;
}

IconColours twoToneIconColours() {
  const QColor black(0, 0, 0);
  const QColor white(255, 255, 255);
  IconColours colours;
  colours.background = black;
  colours.camFace = white;
  colours.camLine = black;
  colours.roller = white;
  colours.rollerLine = black;
  colours.crosshair = black;
  colours.controlTop = white;
  colours.controlFront = black;
  colours.rocker = white;
  colours.rockerShade = white;
  colours.screw = white;
  return colours;
}

void paintMechanismIcon(QPainter& painter, int size, const IconColours& colours, IconEdges edges) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, edges == IconEdges::Smooth);
  if (colours.background.alpha() > 0) painter.fillRect(QRect(0, 0, size, size), colours.background);
  const double scale = size / kGrid;
  painter.scale(scale, scale);
  // Outlines: one grid unit, but never thinner than a device pixel.
  const double line = std::max(1.0, 1.0 / scale);
  // Edges: half a grid unit, but never thinner than a device pixel.
  const double edge = std::max(0.5, 1.0 / scale);
  const bool detailed = size >= 24;

  paintRocker(painter, colours, detailed);
  paintCam(painter, colours, detailed, line);
  paintRoller(painter, colours, detailed, line, edge);
  paintCrosshair(painter, colours, scale);
  paintControlPiece(painter, colours);
  painter.restore();
}

}  // namespace velmirun
