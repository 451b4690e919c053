#include "packaging/icon_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "frames/palette.h"

namespace velmirun {

namespace {

// The picture is laid out on a 32 × 32 grid and scaled to the requested size. Every part
// lies within 2.5 and 29.5, so with its outline it keeps a clear margin at every size: a
// pixel at 16 × 16, where an outline is two grid units wide.
constexpr double kGrid = 32.0;
constexpr double kLayoutMargin = 2.5;

// Cam: axis, base circle and blunt nose pointing up and to the right.
const QPointF kCamAxis(19.0, 13.0);
constexpr double kCamBaseRadius = 7.5;
constexpr double kCamNoseDistance = 11.0;
constexpr double kCamNoseRadius = 2.5;
constexpr double kCamNoseDegrees = -45.0;  // screen angle, clockwise from the right
constexpr double kCamFaceCircleRadius = 5.5;

// Intermediate roller: resting on the cam's base circle, below and to its left.
const QPointF kRollerCentre(9.8, 22.2);
constexpr double kRollerRadius = 5.5;
constexpr double kRollerBoreRadius = 1.5;
constexpr double kCrosshairHalfLength = 3.5;

// Rocker: the pivot eye on the left, the lever running under the roller to the screw end.
const QPointF kRockerEye(5.5, 26.5);
constexpr double kRockerEyeRadius = 3.0;
constexpr double kRockerEyeBoreRadius = 1.25;

QPointF polar(QPointF centre, double radius, double radians) {
  return centre + QPointF(radius * std::cos(radians), radius * std::sin(radians));
}

QPainterPath circle(QPointF centre, double radius) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  return path;
}

QPainterPath polygonPath(const QPolygonF& polygon) {
  QPainterPath path;
  path.addPolygon(polygon);
  path.closeSubpath();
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
  return polygonPath(flanks)
      .united(circle(kCamAxis, kCamBaseRadius))
      .united(circle(noseCentre, kCamNoseRadius));
}

// Built once: uniting the shapes takes longer than painting the whole icon.
const QPainterPath& camOutline() {
  static const QPainterPath outline = buildCamOutline();
  return outline;
}

// The lever and its eye as one outline, and the lever's lit top, which leaves the eye in shade.
struct RockerShape {
  QPainterPath outline;
  QPainterPath litTop;
};

RockerShape buildRockerShape() {
  QPolygonF lever;
  lever << QPointF(5.5, 24.5) << QPointF(29.5, 23.5) << QPointF(29.5, 26.5) << QPointF(5.5, 28.5);
  QPolygonF top;
  top << QPointF(5.5, 24.5) << QPointF(29.5, 23.5) << QPointF(29.5, 25.0) << QPointF(5.5, 26.5);
  const QPainterPath eye = circle(kRockerEye, kRockerEyeRadius);
  return {polygonPath(lever).united(eye), polygonPath(top).subtracted(eye)};
}

const RockerShape& rockerShape() {
  static const RockerShape shape = buildRockerShape();
  return shape;
}

void paintRocker(QPainter& painter, const IconColours& colours, bool detailed, double edge) {
  // Adjusting screw hanging from the lever's right end, towards the valve.
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours.screw);
  painter.drawRect(QRectF(25.0, 26.0, 3.0, 3.5));

  // The lever: lit top over a shaded underside, from the eye on the left to the screw end.
  QPainterPath rocker = rockerShape().outline;
  // The eye's bore, a hole that shows what lies behind the icon.
  if (detailed) rocker = rocker.subtracted(circle(kRockerEye, kRockerEyeBoreRadius));
  painter.setBrush(colours.rockerShade);
  painter.drawPath(rocker);
  painter.setBrush(colours.rocker);
  painter.drawPath(rockerShape().litTop);
  painter.setPen(QPen(colours.rockerEdge, edge));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(rocker);
}

void paintRoller(QPainter& painter, const IconColours& colours, bool detailed, double line, double edge) {
  // The rim lies just outside the roller, so it takes nothing from the white.
  painter.setPen(QPen(colours.rollerEdge, edge));
  painter.setBrush(colours.roller);
  const double radius = kRollerRadius + edge / 2.0;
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

void paintCrosshair(QPainter& painter, const IconColours& colours) {
  // On whole device pixels at every size, so the red stays pure even in the small palettes.
  const QTransform toDevice = painter.transform();
  const QPointF centre = toDevice.map(kRollerCentre);
  const double unit = toDevice.m11();  // device pixels per grid unit
  const int width = std::max(1, static_cast<int>(std::lround(unit)));
  const int x = static_cast<int>(std::lround(centre.x() - width / 2.0));
  const int y = static_cast<int>(std::lround(centre.y() - width / 2.0));
  const int reach = static_cast<int>(std::lround(kCrosshairHalfLength * unit));
  painter.save();
  painter.resetTransform();
  painter.fillRect(QRect(x - reach, y, 2 * reach + width, width), colours.crosshair);
  painter.fillRect(QRect(x, y - reach, width, 2 * reach + width), colours.crosshair);
  painter.restore();
}

void paintControlPiece(QPainter& painter, const IconColours& colours, bool detailed, double edge) {
  // Front face, concave towards the roller, drawn in front of it.
  QPainterPath front;
  front.moveTo(2.5, 14.0);
  front.lineTo(8.0, 13.5);
  front.quadTo(4.0, 18.0, 4.5, 23.0);
  front.lineTo(2.5, 23.0);
  front.closeSubpath();
  // Top face, its long edge falling a little to the right.
  const QPainterPath top = polygonPath(
      QPolygonF({QPointF(2.5, 10.5), QPointF(9.5, 11.5), QPointF(8.0, 13.5), QPointF(2.5, 14.0)}));

  const QPen outline(colours.controlEdge, edge, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  // Where a face is only a pixel or two deep, an edge between the faces would cover the top.
  painter.setPen(detailed ? outline : QPen(Qt::NoPen));
  painter.setBrush(colours.controlFront);
  painter.drawPath(front);
  painter.setBrush(colours.controlTop);
  painter.drawPath(top);
  if (!detailed) {
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(front.united(top));
  }
}

void paintCam(QPainter& painter, const IconColours& colours, bool detailed, double line, double edge) {
  // Without the face circle, the small sizes show a thicker camshaft: it carries the cam's
  // dark colour, where most of the rest is the pale face.
  const double shaftRadius = detailed ? 1.25 : 2.5;
  painter.setPen(QPen(colours.camEdge, edge));
  painter.setBrush(colours.camFace);
  painter.drawPath(camOutline());
  painter.setPen(QPen(colours.camLine, line));
  painter.setBrush(Qt::NoBrush);
  if (detailed) painter.drawEllipse(kCamAxis, kCamFaceCircleRadius, kCamFaceCircleRadius);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours.camLine);
  painter.drawEllipse(kCamAxis, shaftRadius, shaftRadius);
}

}  // namespace

QList<QRgb> IconColours::palette() const {
  QList<QRgb> colours;
  for (const QColor& colour :
       {background, camFace, camLine, camEdge, roller, rollerLine, rollerEdge, crosshair, controlTop,
        controlFront, controlEdge, rocker, rockerShade, rockerEdge, screw}) {
    if (!colours.contains(colour.rgba())) colours.append(colour.rgba());
  }
  return colours;
}

IconColours fullIconColours() {
  // The outlines are mid-tones, 3.2 : 1 or more against white and against a dark panel
  // (#202124) both; the fills keep the pictures' colours.
  IconColours colours;
  colours.background = QColor(0, 0, 0, 0);  // transparent: the desktop shows through
  colours.camFace = palette::kCamFill;
  colours.camLine = palette::kCamLine;
  colours.camEdge = palette::kCamLine.lighter(130);
  colours.roller = palette::kWhite;
  colours.rollerLine = palette::kBearingGap;
  colours.rollerEdge = palette::kRockerRollerRim;
  colours.crosshair = palette::kCrosshair;
  colours.controlTop = palette::kControlTop;
  colours.controlFront = palette::kControlFront;
  colours.controlEdge = palette::kControlFrontDark;
  colours.rocker = palette::kRockerLime;
  colours.rockerShade = palette::kRockerOlive;
  colours.rockerEdge = palette::kRockerLime.darker(160);
  colours.screw = palette::kSteelMid.darker(125);
  return colours;
}

IconColours smallIconColours() {
  // At 16 and 32 px an outline is a single pixel, so the fills carry the shapes as well: the
  // rocker's lit top and the control piece's top take mid-tones that stand out by 3 : 1 from
  // a white panel and from a dark one, like the outlines; the cam and the roller stay pale.
  IconColours colours = fullIconColours();
  colours.rocker = QColor(120, 150, 30);
  colours.controlTop = palette::kControlTopShade;
  return colours;
}

IconColours twoToneIconColours() {
  const QColor black(0, 0, 0);
  const QColor white(255, 255, 255);
  IconColours colours;
  colours.background = black;
  colours.camFace = white;
  colours.camLine = black;
  colours.camEdge = black;
  colours.roller = white;
  colours.rollerLine = black;
  colours.rollerEdge = black;
  colours.crosshair = black;
  colours.controlTop = white;
  colours.controlFront = black;
  colours.controlEdge = black;
  colours.rocker = white;
  colours.rockerShade = white;
  colours.rockerEdge = black;
  colours.screw = white;
  return colours;
}

void paintMechanismIcon(QPainter& painter, int size, const IconColours& colours, IconEdges edges) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, edges == IconEdges::Smooth);
  if (colours.background.alpha() > 0) painter.fillRect(QRect(0, 0, size, size), colours.background);
  const double scale = size / kGrid;
  // Lines inside the parts: one grid unit, but never thinner than a device pixel.
  const double line = std::max(1.0, 1.0 / scale);
  // The parts' outer edges, in grid units: a device pixel where edges are hard. Where they
  // are smooth, never less than two device pixels, so their outer pixel has the edge's own
  // colour and not a blend with the part's lighter or darker face; the same share of the
  // size from 48 up, so the scalable icon looks like the drawn sizes.
  const double edge = edges == IconEdges::Hard ? 1.0 / scale : std::max(2.0 / scale, 4.0 / 3.0);
  // Smooth edges at small sizes reach further out than the layout's margin allows: shrink
  // the drawing about its centre until a clear device pixel remains on every side. Hard
  // edges cover a pixel only when they pass its centre, so the layout's margin is enough.
  const double fit = edges == IconEdges::Hard
                         ? 1.0
                         : std::min(1.0, (kGrid / 2 - 1.0 / scale - edge / 2) / (kGrid / 2 - kLayoutMargin));
  painter.scale(scale, scale);
  painter.translate(kGrid / 2, kGrid / 2);
  painter.scale(fit, fit);
  painter.translate(-kGrid / 2, -kGrid / 2);
  const bool detailed = size >= 24;

  paintRocker(painter, colours, detailed, edge);
  paintCam(painter, colours, detailed, line, edge);
  paintRoller(painter, colours, detailed, line, edge);
  paintCrosshair(painter, colours);
  paintControlPiece(painter, colours, detailed, edge);
  painter.restore();
}

}  // namespace velmirun
