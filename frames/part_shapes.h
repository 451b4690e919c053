#pragma once

// The outlines of the parts, in logical pixels of the kFrameWidth × kFrameHeight picture: what the painters
// fill and what the collision regions cover. Sizes that only the drawing needs live here;
// the model holds the ones the motion depends on.

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include "model/mechanism.h"

namespace velmirun::shapes {

// --- Drawing sizes that the model does not need ------------------------------------------
inline constexpr double kScrewHalfWidth = 7.0;       // the screw's shank is 14 wide
inline constexpr double kScrewTop = 222.0;           // upper end of the screw at rest
inline constexpr double kNutTop = 228.0;             // lock nut on the rocker's right end
inline constexpr double kNutHalfWidth = 14.0;        // the lock nut is 28 wide
inline constexpr double kRockerRightEndTop = 240.0;  // top of the rocker's right end, where the nut sits
inline constexpr double kSpringWireWidth = 3.8;      // the wire with its dark rim

QPointF toQt(mechanism::Point p);
mechanism::Point fromQt(QPointF p);

// The point `radius` away from `centre` in the screen direction `degrees`.
QPointF polar(QPointF centre, double radius, double degrees);

QPainterPath disc(QPointF centre, double radius);

// The area between two circles about one centre.
QPainterPath ring(QPointF centre, double outer, double inner);

// --- Cam ------------------------------------------------------------------------------------
// The cam's outline at a cam angle: the base circle, raised by the motion law over the event.
QPolygonF camOutline(double camAngle);

// --- Rocker and screw -------------------------------------------------------------------------
// Outlines at rest; the painters turn them with the rocker about its eye.

// The lever with its eye, built once.
const QPainterPath& rockerLever();

// Threaded shank of the adjusting screw, with a rounded foot on the valve side.
QPainterPath screwShank();

// Lock nut seated on the rocker's right end.
QRectF screwNut();

// --- Control piece ----------------------------------------------------------------------------
// Built once where it stands at level 0. Every other angle shows the same solid turned about
// the roller's rest centre, so its top, front and receding faces always turn together.

struct ControlPieceShape {
  QPolygonF front;       // face toward the viewer, concave toward the roller
  QPolygonF top;         // top face seen from above
  QPainterPath solid;    // front face swept back by the depth: everything the block covers
  QPainterPath outline;  // the solid's outer edge, without the hidden back edges
};

// The control piece at level 0, built once.
const ControlPieceShape& restControlPiece();

// A turn by `degrees` (clockwise on the screen) about `centre`, as the model turns points.
QTransform turnAbout(mechanism::Point centre, double degrees);

// Turns the level-0 drawing to a control-piece angle, about the roller's rest centre.
QTransform controlPieceTurn(double controlPieceAngle);

// --- Spring -----------------------------------------------------------------------------------
// The wire's centre line: lower leg on the rocker, a turn round the hub, upper leg into the
// intermediate roller's bore.
QPainterPath springWire(const mechanism::Pose& pose);

}  // namespace velmirun::shapes
