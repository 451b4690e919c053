#include "frames/part_shapes.h"

#include <algorithm>

namespace velmirun::shapes {

namespace mech = mechanism;

namespace {

constexpr double kSpringCoilRadius = 22.0;     // the spring's turn, just outside the hub
const QPointF kControlPieceDepth(9.0, -12.0);  // how the block recedes into the picture

constexpr double kControlPieceTopLength = 112.0;  // long edge of the top face
constexpr double kControlPieceBackSide = 55.0;    // straight back side, square to the top face
// Where the concave face runs, as directions from the centre of its circle: from the top
// face down to the piece's lower end. It ends short enough that at the largest lift,
// turned 40° down, the lower end stays clear above the rocker and its spring.
constexpr double kGuideFaceFrom = 264.0;
constexpr double kGuideFaceTo = 216.0;

QPainterPath buildRockerLever() {
  QPainterPath path;
  path.moveTo(150, 238);
  path.cubicTo(185, 230, 215, 222, 246, 222);
  path.cubicTo(262, 222, 280, 236, 292, kRockerRightEndTop);
  path.lineTo(366, kRockerRightEndTop);
  path.quadTo(372, kRockerRightEndTop, 372, 246);
  path.lineTo(372, 312);
  path.quadTo(372, 318, 366, 318);
  path.lineTo(300, 318);
  path.cubicTo(270, 318, 252, 292, 228, 292);
  path.cubicTo(200, 292, 180, 316, 150, 318);
  path.closeSubpath();
  return path.united(disc(toQt(mech::kRockerEye), mech::kRockerEyeRadius));
}

// Signed area, positive for polygons that run clockwise on the screen.
double signedArea(const QPolygonF& polygon) {
  double area = 0.0;
  for (int i = 0; i < polygon.size(); ++i) {
    const QPointF& a = polygon[i];
    const QPointF& b = polygon[(i + 1) % polygon.size()];
    area += a.x() * b.y() - b.x() * a.y();
  }
  return 0.5 * area;
}

void addClockwise(QPainterPath& path, QPolygonF polygon) {
  if (signedArea(polygon) < 0.0) std::reverse(polygon.begin(), polygon.end());
  polygon << polygon.first();
  path.addPolygon(polygon);
}

// The solid block: the front face swept back by the depth. Every piece runs the same
// way round, so one winding fill covers the lot without seams.
QPainterPath extrusion(const QPolygonF& front, QPointF depth) {
  QPainterPath solid;
  solid.setFillRule(Qt::WindingFill);
  addClockwise(solid, front);
  addClockwise(solid, front.translated(depth));
  for (int i = 0; i < front.size(); ++i) {
    const QPointF& a = front[i];
    const QPointF& b = front[(i + 1) % front.size()];
    addClockwise(solid, QPolygonF({a, b, b + depth, a + depth}));
  }
  return solid;
}

ControlPieceShape buildRestControlPiece() {
  const double level0 = mech::controlPieceAngleForLevel(0);
  // The concave face lies one roller radius outside the arc the roller centre runs on.
  const QPointF guideCentre = toQt(mech::guidePathCentre(level0));
  const double faceRadius = mech::kGuidePathRadius + mech::kRollerRadius;
  const QPointF topRight(246, 101);
  const QPointF topLeft = topRight - toQt(mech::direction(level0)) * kControlPieceTopLength;

  ControlPieceShape shape;
  shape.front << topLeft << topRight;
  constexpr int kArcSteps = 40;
  for (int i = 0; i <= kArcSteps; ++i)
    shape.front << polar(guideCentre, faceRadius,
                         kGuideFaceFrom + (kGuideFaceTo - kGuideFaceFrom) * i / kArcSteps);
  shape.front << topLeft + toQt(mech::direction(level0 + 90.0)) * kControlPieceBackSide;

  shape.top << topLeft << topRight << topRight + kControlPieceDepth << topLeft + kControlPieceDepth;
  shape.solid = extrusion(shape.front, kControlPieceDepth);
  shape.outline = shape.solid.simplified();
  return shape;
}

}  // namespace

QPointF toQt(mech::Point p) { return {p.x, p.y}; }

mech::Point fromQt(QPointF p) { return {p.x(), p.y()}; }

QPointF polar(QPointF centre, double radius, double degrees) {
  const mech::Point d = mech::direction(degrees);
  return centre + QPointF(d.x, d.y) * radius;
}

QPainterPath disc(QPointF centre, double radius) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  return path;
}

QPainterPath ring(QPointF centre, double outer, double inner) {
  QPainterPath path;
  path.addEllipse(centre, outer, outer);
  path.addEllipse(centre, inner, inner);
  path.setFillRule(Qt::OddEvenFill);
  return path;
}

QPolygonF camOutline(double camAngle) {
  QPolygonF outline;
  for (const mech::Point& point : mech::camOutline(camAngle, 240)) outline << toQt(point);
  return outline;
}

// Built once: uniting the shapes is slow.
const QPainterPath& rockerLever() {
  static const QPainterPath lever = buildRockerLever();
  return lever;
}

QPainterPath screwShank() {
  const double x = mech::kScrewLowerEndAtRest.x;
  const double bottom = mech::kScrewLowerEndAtRest.y;
  QPainterPath shank;
  shank.moveTo(x - kScrewHalfWidth, kScrewTop);
  shank.lineTo(x + kScrewHalfWidth, kScrewTop);
  shank.lineTo(x + kScrewHalfWidth, bottom - 8.0);
  shank.quadTo(x + kScrewHalfWidth, bottom, x, bottom);
  shank.quadTo(x - kScrewHalfWidth, bottom, x - kScrewHalfWidth, bottom - 8.0);
  shank.closeSubpath();
  return shank;
}

QRectF screwNut() {
  const double x = mech::kScrewLowerEndAtRest.x;
  return {x - kNutHalfWidth, kNutTop, 2.0 * kNutHalfWidth, kRockerRightEndTop - kNutTop};
}

const ControlPieceShape& restControlPiece() {
  static const ControlPieceShape shape = buildRestControlPiece();
  return shape;
}

QTransform turnAbout(mech::Point centre, double degrees) {
  QTransform turn;
  turn.translate(centre.x, centre.y);
  turn.rotate(degrees);
  turn.translate(-centre.x, -centre.y);
  return turn;
}

QTransform controlPieceTurn(double controlPieceAngle) {
  return turnAbout(mech::kRollerRest, controlPieceAngle - mech::controlPieceAngleForLevel(0));
}

QPainterPath springWire(const mech::Pose& pose) {
  const QPointF hub = toQt(pose.rockerRollerAxle);
  const QPointF rollerCentre = toQt(pose.roller);
  const double swing = pose.rockerAngle;

  QPainterPath wire;
  // Lower leg: along the top of the rocker toward its eye, turning with the rocker.
  const auto onRocker = [&](double x, double y) {
    return toQt(mech::rotateAbout({x, y}, mech::kRockerEye, swing));
  };
  const double startAngle = 180.0 + swing;
  wire.moveTo(onRocker(186, 236));
  wire.quadTo(onRocker(186, 229), onRocker(194, 229));
  wire.lineTo(polar(hub, kSpringCoilRadius, startAngle));
  // About one turn round the hub, opening slightly, ending toward the roller above.
  const double toRoller = mech::angleOf(fromQt(rollerCentre - hub));
  double endAngle = toRoller - 75.0;
  while (endAngle < startAngle + 300.0) endAngle += 360.0;
  constexpr int kCoilSteps = 40;
  for (int i = 1; i <= kCoilSteps; ++i) {
    const double f = double(i) / kCoilSteps;
    wire.lineTo(polar(hub, kSpringCoilRadius + 3.0 * f, startAngle + (endAngle - startAngle) * f));
  }
  // Upper leg: straight into the intermediate roller's bore.
  wire.lineTo(rollerCentre);
  return wire;
}

}  // namespace velmirun::shapes
