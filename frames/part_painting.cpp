#include "frames/part_painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "frames/palette.h"
#include "frames/part_shapes.h"

namespace velmirun::painting {

namespace mech = mechanism;
using namespace palette;
using namespace shapes;

namespace {

// --- Drawing sizes that only the painting needs -------------------------------------------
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

}  // namespace

void paintCam(QPainter& p, double camAngle) {
  p.setPen(QPen(kCamLine, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(kCamFill);
  p.drawPolygon(camOutline(camAngle));
  // The fixed circle on the face does not turn with the cam.
  p.setPen(QPen(kCamLine, 1.3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(toQt(mech::kCamAxis), mech::kCamFaceCircleRadius, mech::kCamFaceCircleRadius);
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
  p.setPen(QPen(kScrewThread, 0.8));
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

void paintRockerRoller(QPainter& p, QPointF axle) {
  p.setPen(QPen(kRockerRollerRim, 1.0));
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

void paintBallBearing(QPainter& p, QPointF centre) {
  const double outer = mech::kRollerRadius;
  p.setPen(QPen(kBearingRim, 1.0));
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

  p.setPen(QPen(kBearingRim, 0.8));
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

}  // namespace velmirun::painting
