#include "frames/frame_renderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "model/frame_slots.h"

namespace velmirun {

namespace mech = mechanism;

namespace {

// --- Colours --------------------------------------------------------------------------
const QColor kCamFill(252, 252, 136);            // pale-yellow cam face
const QColor kCamLine(122, 92, 22);              // dark brown-gold outline and face circle
const QColor kWhite(255, 255, 255);              // lit white of rings, balls and rollers
const QColor kRingEdge(150, 150, 156);           // shadowed edge of a white ring
const QColor kBearingGap(34, 34, 38);            // dark gaps between the balls
const QColor kBore(22, 22, 24);                  // dark bore of the intermediate roller
const QColor kCrosshair(228, 26, 26);            // red crosshair at the roller's rest centre
const QColor kControlTop(244, 132, 100);         // salmon top face of the control piece
const QColor kControlTopShade(214, 108, 80);     // far end of the top face
const QColor kControlFront(132, 132, 132);       // grey front face of the control piece
const QColor kControlFrontLight(156, 156, 156);  // front face toward the light
const QColor kControlFrontDark(112, 112, 112);   // front face away from it
const QColor kControlSide(82, 82, 84);           // faces turned away from the light
const QColor kControlEdge(56, 56, 58);           // outline of the control piece
const QColor kRockerLime(184, 212, 56);          // lit top of the rocker
const QColor kRockerOlive(72, 84, 40);           // shadowed underside of the rocker
const QColor kRockerEdge(46, 54, 24);            // outline of the rocker
const QColor kHubGreen(120, 168, 44);            // green hub of the rocker roller
const QColor kBlack(0, 0, 0);                    // background and black bores
const QColor kSteelDark(70, 74, 80);             // metallic adjusting screw and lock nut
const QColor kSteelMid(150, 156, 164);           // steel between light and shadow
const QColor kSteelLight(236, 240, 244);         // highlight along the steel
const QColor kSpringWire(150, 110, 95);          // brown torsion spring
const QColor kSpringShadow(92, 62, 52);          // rim of the wire, so it reads as round
const QColor kSpringGleam(204, 164, 146);        // light catching the wire

// --- Drawing sizes that the model does not need ------------------------------------------
constexpr double kBearingOuterRingInner = 36.0;  // inner radius of the outer ring
constexpr double kBearingBallCircle = 31.0;      // radius the ball centres lie on
constexpr double kBearingBallRadius = 4.3;       // balls with dark gaps between them
constexpr int kBearingBalls = 20;                // balls in the bearing
constexpr double kBearingInnerRingOuter = 26.0;  // outer radius of the inner ring
constexpr double kCrosshairHalfLength = 13.0;    // each red line is 26 long
constexpr double kRockerBushRadius = 21.0;       // white bush inside the eye's ring
constexpr double kRockerHubRadius = 17.0;        // green hub of the rocker roller
constexpr double kRockerRingRadius = 10.0;       // white ring around its bore
constexpr double kRockerBoreRadius = 5.5;        // black bore of the rocker roller
constexpr double kScrewHalfWidth = 7.0;          // the screw's shank is 14 wide
constexpr double kScrewTop = 222.0;              // upper end of the screw at rest
constexpr double kNutTop = 228.0;                // lock nut on the rocker's right end
constexpr double kNutHalfWidth = 14.0;           // the lock nut is 28 wide
constexpr double kRockerRightEndTop = 240.0;     // top of the rocker's right end, where the nut sits
constexpr double kSpringCoilRadius = 22.0;       // the spring's turn, just outside the hub
constexpr double kSpringWireWidth = 3.8;         // the wire with its dark rim
const QPointF kControlPieceDepth(9.0, -12.0);    // how the block recedes into the picture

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

// A radial gradient lit from the upper left, so a flat disc or ring reads as round.
QRadialGradient roundShading(QPointF centre, double radius, const QColor& light, const QColor& edge) {
  QRadialGradient g(centre, radius, centre + QPointF(-0.35 * radius, -0.4 * radius));
  g.setColorAt(0.0, light);
  g.setColorAt(0.65, light.darker(108));
  g.setColorAt(1.0, edge);
  return g;
}

// A ring whose section is round: bright along its middle, darker at both edges.
QRadialGradient ringShading(QPointF centre, double outer, double inner, const QColor& light,
                            const QColor& edge) {
  QRadialGradient g(centre, outer);
  const double i = inner / outer;
  g.setColorAt(0.0, edge);
  g.setColorAt(i, edge);
  g.setColorAt(i + (1.0 - i) * 0.4, light);
  g.setColorAt(1.0, edge);
  return g;
}

// --- Cam ----------------------------------------------------------------------------------

QPolygonF camOutline(double camAngle) {
  QPolygonF outline;
  for (const mech::Point& point : mech::camOutline(camAngle, 240)) outline << toQt(point);
  return outline;
}

void paintCam(QPainter& p, double camAngle) {
  p.setPen(QPen(kCamLine, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(kCamFill);
  p.drawPolygon(camOutline(camAngle));
  // The fixed circle on the face does not turn with the cam.
  p.setPen(QPen(kCamLine, 1.3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(toQt(mech::kCamAxis), mech::kCamFaceCircleRadius, mech::kCamFaceCircleRadius);
}

// --- Rocker -------------------------------------------------------------------------------
// Outlines at rest; the painter turns them with the rocker.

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

// The lever's outline at rest, built once: uniting the shapes is slow.
const QPainterPath& rockerLever() {
  static const QPainterPath lever = buildRockerLever();
  return lever;
}

void paintRockerLever(QPainter& p) {
  QLinearGradient body(0, 222, 0, 322);
  body.setColorAt(0.0, kRockerLime);
  body.setColorAt(0.45, kRockerLime.darker(125));
  body.setColorAt(1.0, kRockerOlive);
  p.setPen(QPen(kRockerEdge, 1.2));
  p.setBrush(body);
  p.drawPath(rockerLever());
}

// The eye: green ring, white bush and black bore. Round about the pivot, so it looks the
// same at every swing of the rocker.
void paintRockerEye(QPainter& p, QPointF eye) {
  p.setPen(QPen(kRockerEdge, 1.0));
  p.setBrush(ringShading(eye, mech::kRockerEyeRadius, kRockerBushRadius, kRockerLime, kRockerOlive));
  p.drawPath(ring(eye, mech::kRockerEyeRadius, kRockerBushRadius));
  p.setBrush(roundShading(eye, kRockerBushRadius, kWhite, kRingEdge));
  p.drawEllipse(eye, kRockerBushRadius, kRockerBushRadius);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlack);
  p.drawEllipse(eye, mech::kRockerEyeBoreRadius, mech::kRockerEyeBoreRadius);
}

// Threaded shank of the adjusting screw at rest, with a rounded foot on the valve side.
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

// Lock nut seated on the rocker's right end, at rest.
QRectF screwNut() {
  const double x = mech::kScrewLowerEndAtRest.x;
  return {x - kNutHalfWidth, kNutTop, 2.0 * kNutHalfWidth, kRockerRightEndTop - kNutTop};
}

void paintScrew(QPainter& p) {
  const double x = mech::kScrewLowerEndAtRest.x;
  const double bottom = mech::kScrewLowerEndAtRest.y;
  QLinearGradient steel(x - kScrewHalfWidth, 0, x + kScrewHalfWidth, 0);
  steel.setColorAt(0.0, kSteelDark);
  steel.setColorAt(0.3, kSteelLight);
  steel.setColorAt(0.55, kSteelMid);
  steel.setColorAt(1.0, kSteelDark);

  p.setPen(QPen(kSteelDark.darker(130), 0.8));
  p.setBrush(steel);
  p.drawPath(screwShank());
  p.setPen(QPen(QColor(60, 64, 70, 150), 0.8));
  for (double y = kScrewTop + 3.0; y < bottom - 10.0; y += 3.2)
    p.drawLine(QPointF(x - kScrewHalfWidth + 0.5, y + 1.2), QPointF(x + kScrewHalfWidth - 0.5, y));

  // Lock nut seated on the rocker's right end.
  QLinearGradient nutSteel(x - kNutHalfWidth, 0, x + kNutHalfWidth, 0);
  nutSteel.setColorAt(0.0, kSteelDark);
  nutSteel.setColorAt(0.33, kSteelMid);
  nutSteel.setColorAt(0.34, kSteelLight);
  nutSteel.setColorAt(0.66, kSteelMid);
  nutSteel.setColorAt(0.67, kSteelMid.darker(115));
  nutSteel.setColorAt(1.0, kSteelDark);
  p.setPen(QPen(kSteelDark.darker(130), 0.8));
  p.setBrush(nutSteel);
  p.drawRect(screwNut());
}

void paintRockerRoller(QPainter& p, QPointF axle) {
  p.setPen(QPen(QColor(120, 120, 126), 1.0));
  p.setBrush(roundShading(axle, mech::kRockerRollerRadius, kWhite, kRingEdge));
  p.drawEllipse(axle, mech::kRockerRollerRadius, mech::kRockerRollerRadius);
  p.setPen(QPen(kRockerEdge, 0.8));
  p.setBrush(roundShading(axle, kRockerHubRadius, kRockerLime, kHubGreen.darker(150)));
  p.drawEllipse(axle, kRockerHubRadius, kRockerHubRadius);
  p.setBrush(roundShading(axle, kRockerRingRadius, kWhite, kRingEdge));
  p.drawEllipse(axle, kRockerRingRadius, kRockerRingRadius);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlack);
  p.drawEllipse(axle, kRockerBoreRadius, kRockerBoreRadius);
}

// --- Intermediate roller -------------------------------------------------------------------

void paintBallBearing(QPainter& p, QPointF centre) {
  const double outer = mech::kRollerRadius;
  p.setPen(QPen(QColor(110, 110, 116), 1.0));
  p.setBrush(kBearingGap);
  p.drawEllipse(centre, outer, outer);
  p.setBrush(ringShading(centre, outer, kBearingOuterRingInner, kWhite, kRingEdge));
  p.drawPath(ring(centre, outer, kBearingOuterRingInner));

  p.setPen(Qt::NoPen);
  for (int i = 0; i < kBearingBalls; ++i) {
    const QPointF ball = polar(centre, kBearingBallCircle, 360.0 * i / kBearingBalls);
    p.setBrush(roundShading(ball, kBearingBallRadius, kWhite, kRingEdge));
    p.drawEllipse(ball, kBearingBallRadius, kBearingBallRadius);
  }

  p.setPen(QPen(QColor(110, 110, 116), 0.8));
  p.setBrush(ringShading(centre, kBearingInnerRingOuter, mech::kRollerBoreRadius, kWhite, kRingEdge));
  p.drawPath(ring(centre, kBearingInnerRingOuter, mech::kRollerBoreRadius));
  p.setPen(Qt::NoPen);
  p.setBrush(kBore);
  p.drawEllipse(centre, mech::kRollerBoreRadius, mech::kRollerBoreRadius);
}

void paintCrosshair(QPainter& p) {
  // On the pixel centre of the rest position, so the thin lines stay crisp.
  const QPointF c = toQt(mech::kRollerRest) + QPointF(0.5, 0.5);
  p.setPen(QPen(kCrosshair, 1.0, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(c - QPointF(kCrosshairHalfLength, 0), c + QPointF(kCrosshairHalfLength, 0));
  p.drawLine(c - QPointF(0, kCrosshairHalfLength), c + QPointF(0, kCrosshairHalfLength));
}

// --- Control piece --------------------------------------------------------------------------
// Built once where it stands at level 0. Every other angle shows the same solid turned about
// the roller's rest centre, so its top, front and receding faces always turn together.

constexpr double kControlPieceTopLength = 112.0;  // long edge of the top face
constexpr double kControlPieceBackSide = 55.0;    // straight back side, square to the top face
// Where the concave face runs, as directions from the centre of its circle: from the top
// face down to the piece's lower end. It ends short enough that at the largest lift,
// turned 40° down, the lower end stays clear above the rocker and its spring.
constexpr double kGuideFaceFrom = 264.0;
constexpr double kGuideFaceTo = 216.0;

struct ControlPieceShape {
  QPolygonF front;       // face toward the viewer, concave toward the roller
  QPolygonF top;         // top face seen from above
  QPainterPath solid;    // front face swept back by the depth: everything the block covers
  QPainterPath outline;  // the solid's outer edge, without the hidden back edges
};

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

const ControlPieceShape& restControlPiece() {
  static const ControlPieceShape shape = buildRestControlPiece();
  return shape;
}

// Turns the level-0 drawing to a control-piece angle, about the roller's rest centre.
QTransform controlPieceTurn(double controlPieceAngle) {
  const QPointF pivot = toQt(mech::kRollerRest);
  QTransform turn;
  turn.translate(pivot.x(), pivot.y());
  turn.rotate(controlPieceAngle - mech::controlPieceAngleForLevel(0));
  turn.translate(-pivot.x(), -pivot.y());
  return turn;
}

void paintTurnedControlPiece(QPainter& p, double controlPieceAngle) {
  const ControlPieceShape& shape = restControlPiece();
  const QRectF box = shape.front.boundingRect();
  p.save();
  p.setTransform(controlPieceTurn(controlPieceAngle), true);

  // The block's receding faces, in shadow.
  p.setPen(Qt::NoPen);
  p.setBrush(kControlSide);
  p.drawPath(shape.solid);

  p.setPen(QPen(kControlEdge, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QLinearGradient topShade(shape.top[0], shape.top[1]);
  topShade.setColorAt(0.0, kControlTop);
  topShade.setColorAt(1.0, kControlTopShade);
  p.setBrush(topShade);
  p.drawPolygon(shape.top);

  QLinearGradient frontShade(box.topLeft(), box.bottomRight());
  frontShade.setColorAt(0.0, kControlFrontLight);
  frontShade.setColorAt(0.5, kControlFront);
  frontShade.setColorAt(1.0, kControlFrontDark);
  p.setBrush(frontShade);
  p.drawPolygon(shape.front);

  // A firm edge all round, so wherever the block lies over the cam or the roller it reads
  // as standing in front of them.
  p.setPen(QPen(kControlEdge, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape.outline);
  p.restore();
}

// --- Spring --------------------------------------------------------------------------------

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

void paintSpring(QPainter& p, const mech::Pose& pose) {
  const QPainterPath wire = springWire(pose);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kSpringShadow, kSpringWireWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(wire);
  p.setPen(QPen(kSpringWire, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(wire);
  p.setPen(QPen(kSpringGleam, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(wire.translated(-0.5, -0.5));
}

// --- Parts drawn once ------------------------------------------------------------------------
// Parts that look the same in every picture they appear in are drawn once per pixel ratio
// and then copied into each picture at whole device pixels.

struct Sprite {
  QImage image;    // premultiplied ARGB at the pixel ratio
  QPointF offset;  // logical position of its top-left corner from the part's anchor
};

// Draws `paint` (in coordinates about the anchor) into a sprite covering `bounds`.
template <class Paint>
Sprite makeSprite(QRectF bounds, qreal dpr, Paint paint) {
  bounds = QRectF(QPointF(std::floor(bounds.left()), std::floor(bounds.top())),
                  QPointF(std::ceil(bounds.right()), std::ceil(bounds.bottom())));
  QImage image((bounds.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(-bounds.topLeft());
  paint(p);
  return {image, bounds.topLeft()};
}

void drawSprite(QPainter& p, const Sprite& sprite, QPointF anchor) {
  const qreal dpr = sprite.image.devicePixelRatio();
  const QPointF corner = anchor + sprite.offset;
  p.drawImage(QPointF(std::round(corner.x() * dpr) / dpr, std::round(corner.y() * dpr) / dpr), sprite.image);
}

struct SpriteSet {
  Sprite eye;                                     // anchored at the eye's centre
  Sprite rockerRoller;                            // anchored at its axle
  Sprite bearing;                                 // anchored at the roller's centre
  std::array<Sprite, kLiftLevels> controlPieces;  // anchored at the picture's origin
  // With the valve closed nothing but the cam and the control piece changes, so the parts
  // behind and in front of the control piece come as two ready layers.
  Sprite closedBehindControlPiece;  // rocker, rollers, crosshair
  Sprite closedSpring;              // the spring
};

// The roller and the rocker as they stand while the cam leaves them alone.
mech::Pose closedPose() {
  mech::Pose pose;
  pose.roller = mech::kRollerRest;
  pose.rockerRollerAxle = mech::rockerRollerAxleAtRest();
  pose.screwLowerEnd = mech::kScrewLowerEndAtRest;
  return pose;
}

bool isClosed(const mech::Pose& pose) { return pose.rollerTravel == 0.0 && pose.rockerAngle == 0.0; }

// The lever and its screw, turned with the rocker about its eye.
void paintSwungLever(QPainter& p, const mech::Pose& pose) {
  const QPointF eye = toQt(mech::kRockerEye);
  p.save();
  p.translate(eye);
  p.rotate(pose.rockerAngle);
  p.translate(-eye);
  paintRockerLever(p);
  paintScrew(p);
  p.restore();
}

void paintRocker(QPainter& p, const SpriteSet& sprites, const mech::Pose& pose) {
  const QPointF eye = toQt(mech::kRockerEye);
  paintSwungLever(p, pose);
  drawSprite(p, sprites.eye, eye);
  drawSprite(p, sprites.rockerRoller, toQt(pose.rockerRollerAxle));
}

void paintPartsBehindControlPiece(QPainter& p, const SpriteSet& sprites, const mech::Pose& pose) {
  paintRocker(p, sprites, pose);
  drawSprite(p, sprites.bearing, toQt(pose.roller));
  paintCrosshair(p);
}

SpriteSet buildSprites(qreal dpr) {
  SpriteSet set;
  const auto square = [](double radius) {
    return QRectF(-radius - 2.0, -radius - 2.0, 2.0 * radius + 4.0, 2.0 * radius + 4.0);
  };
  set.eye = makeSprite(square(mech::kRockerEyeRadius), dpr, [](QPainter& p) { paintRockerEye(p, {}); });
  set.rockerRoller =
      makeSprite(square(mech::kRockerRollerRadius), dpr, [](QPainter& p) { paintRockerRoller(p, {}); });
  set.bearing = makeSprite(square(mech::kRollerRadius), dpr, [](QPainter& p) { paintBallBearing(p, {}); });
  for (int level = 0; level < kLiftLevels; ++level) {
    const double angle = mech::controlPieceAngleForLevel(level);
    const QRectF bounds = controlPieceSilhouette(angle).boundingRect().adjusted(-2, -2, 2, 2);
    set.controlPieces[level] =
        makeSprite(bounds, dpr, [angle](QPainter& p) { paintTurnedControlPiece(p, angle); });
  }
  const mech::Pose closed = closedPose();
  const QRectF mechanism = rockerLever()
                               .boundingRect()
                               .adjusted(-4, -4, 4, 40)
                               .united(square(mech::kRollerRadius).translated(toQt(mech::kRollerRest)));
  set.closedBehindControlPiece =
      makeSprite(mechanism, dpr, [&](QPainter& p) { paintPartsBehindControlPiece(p, set, closed); });
  set.closedSpring = makeSprite(springWire(closed).boundingRect().adjusted(-4, -4, 4, 4), dpr,
                                [&](QPainter& p) { paintSpring(p, closed); });
  return set;
}

// The sprites for one pixel ratio, built on first use; safe to call from any thread.
const SpriteSet& spritesFor(qreal dpr) {
  static std::mutex mutex;
  static std::map<qreal, std::unique_ptr<const SpriteSet>> byRatio;
  std::lock_guard lock(mutex);
  auto& set = byRatio[dpr];
  if (!set) set = std::make_unique<const SpriteSet>(buildSprites(dpr));
  return *set;
}

}  // namespace

void paintPose(QPainter& p, const mech::Pose& pose) {
  const SpriteSet& sprites = spritesFor(p.device()->devicePixelRatio());
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight), kBlack);

  paintCam(p, pose.camAngle);

  const bool closed = isClosed(pose);
  if (closed) {
    drawSprite(p, sprites.closedBehindControlPiece, {});
  } else {
    paintPartsBehindControlPiece(p, sprites, pose);
  }
  int level = 0;
  while (level < kLiftLevels && mech::controlPieceAngleForLevel(level) != pose.controlPieceAngle) ++level;
  if (level < kLiftLevels) {
    drawSprite(p, sprites.controlPieces[level], {});
  } else {
    paintTurnedControlPiece(p, pose.controlPieceAngle);
  }
  if (closed) {
    drawSprite(p, sprites.closedSpring, {});
  } else {
    paintSpring(p, pose);
  }
}

void paintPoseAsShapes(QPainter& p, const mech::Pose& pose) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight), kBlack);
  paintCam(p, pose.camAngle);
  paintSwungLever(p, pose);
  paintRockerEye(p, toQt(mech::kRockerEye));
  paintRockerRoller(p, toQt(pose.rockerRollerAxle));
  paintBallBearing(p, toQt(pose.roller));
  paintCrosshair(p);
  paintControlPiece(p, pose.controlPieceAngle);
  paintSpring(p, pose);
  p.restore();
}

QImage renderPose(const mech::Pose& pose, qreal devicePixelRatio) {
  QImage image(QSize(kFrameWidth, kFrameHeight) * devicePixelRatio, QImage::Format_RGB32);
  image.setDevicePixelRatio(devicePixelRatio);
  QPainter painter(&image);
  paintPose(painter, pose);
  return image;
}

void paintFrame(QImage& image, int slot) {
  QPainter painter(&image);
  paintPose(painter, mech::poseFor(liftLevelOf(slot), phaseOf(slot)));
}

QImage renderFrame(int slot, qreal devicePixelRatio) {
  return renderPose(mech::poseFor(liftLevelOf(slot), phaseOf(slot)), devicePixelRatio);
}

void paintControlPiece(QPainter& painter, double controlPieceAngle) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  paintTurnedControlPiece(painter, controlPieceAngle);
  painter.restore();
}

QPainterPath controlPieceSilhouette(double controlPieceAngle) {
  return controlPieceTurn(controlPieceAngle).map(restControlPiece().solid);
}

std::vector<PartRegion> partRegions(const mech::Pose& pose) {
  const QPointF eye = toQt(mech::kRockerEye);
  QTransform swing;
  swing.translate(eye.x(), eye.y());
  swing.rotate(pose.rockerAngle);
  swing.translate(-eye.x(), -eye.y());

  QPainterPath cam;
  cam.addPolygon(camOutline(pose.camAngle));
  cam.closeSubpath();
  const QPainterPath rocker = swing.map(rockerLever())
                                  .united(disc(eye, mech::kRockerEyeRadius))
                                  .united(disc(toQt(pose.rockerRollerAxle), mech::kRockerRollerRadius));
  QPainterPath nut;
  nut.addRect(screwNut());
  const QPainterPath screw = swing.map(screwShank().united(nut));
  QPainterPathStroker wire;
  wire.setWidth(kSpringWireWidth);
  wire.setCapStyle(Qt::RoundCap);
  wire.setJoinStyle(Qt::RoundJoin);

  return {{QStringLiteral("cam"), cam},
          {QStringLiteral("rocker"), rocker},
          {QStringLiteral("screw"), screw},
          {QStringLiteral("roller"), disc(toQt(pose.roller), mech::kRollerRadius)},
          {QStringLiteral("control piece"), controlPieceSilhouette(pose.controlPieceAngle)},
          {QStringLiteral("spring"), wire.createStroke(springWire(pose)).simplified()}};
}

QPainterPath camSweep() { return disc(toQt(mech::kCamAxis), mech::kCamNoseReach); }

}  // namespace velmirun
