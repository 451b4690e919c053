#include "frames/part_layers.h"

#include <QPainter>
#include <QPainterPathStroker>

#include "frames/part_painting.h"
#include "frames/part_shapes.h"
#include "frames/placement_rule.h"

namespace velmirun {

namespace mech = mechanism;
using namespace painting;
using namespace shapes;

namespace {

// The cam is painted with its nose at 0° and turned from there.
void paintCamLayer(QPainter& p, const mech::Pose&) { paintCam(p, 0.0); }

void paintLeverLayer(QPainter& p, const mech::Pose&) {
  paintRockerLever(p);
  paintScrew(p);
}

void paintEyeLayer(QPainter& p, const mech::Pose&) { paintRockerEye(p, toQt(mech::kRockerEye)); }
void paintRockerRollerLayer(QPainter& p, const mech::Pose&) { paintRockerRoller(p, {}); }
void paintBearingLayer(QPainter& p, const mech::Pose&) { paintBallBearing(p, {}); }
void paintCrosshairLayer(QPainter& p, const mech::Pose&) { paintCrosshair(p); }

void paintControlPieceLayer(QPainter& p, const mech::Pose&) {
  paintTurnedControlPiece(p, mech::controlPieceAngleForLevel(0));
}

void paintSpringLayer(QPainter& p, const mech::Pose& pose) { paintSpring(p, pose); }

QPainterPath camCovers(const mech::Pose&) {
  QPainterPath cam;
  cam.addPolygon(camOutline(0.0));
  cam.closeSubpath();
  return cam;
}

// The lever with the screw threaded through its right end and the nut on it, united once:
// uniting is slow.
QPainterPath leverCovers(const mech::Pose&) {
  static const QPainterPath lever = [] {
    QPainterPath nut;
    nut.addRect(screwNut());
    return rockerLever().united(screwShank()).united(nut);
  }();
  return lever;
}

QPainterPath eyeCovers(const mech::Pose&) { return disc(toQt(mech::kRockerEye), mech::kRockerEyeRadius); }
QPainterPath rockerRollerCovers(const mech::Pose&) { return disc({}, mech::kRockerRollerRadius); }
QPainterPath bearingCovers(const mech::Pose&) { return disc({}, mech::kRollerRadius); }
QPainterPath controlPieceCovers(const mech::Pose&) { return restControlPiece().solid; }

// The wire as thick as its dark rim, the widest of its strokes.
QPainterPath springCovers(const mech::Pose& pose) {
  QPainterPathStroker wire;
  wire.setWidth(kSpringWireWidth);
  wire.setCapStyle(Qt::RoundCap);
  wire.setJoinStyle(Qt::RoundJoin);
  return wire.createStroke(springWire(pose)).simplified();
}

// Label points sit on each part's edge, so a leader shows which part the name belongs to;
// the shifts, in picture pixels, keep the names clear of each other at every lift and cam
// angle with lettering up to 1.5 times the picture's own size. The intermediate roller's
// name sits high, over the control piece's, because the cam drives the roller down towards
// the control piece's name.
constexpr PartLayer kLayers[] = {
    {"cam",
     "Cam",
     Placement::CamTurn,
     paintCamLayer,
     camCovers,
     false,
     {mech::kCamAxis.x + 60.0, mech::kCamAxis.y - 45.0},
     {40, 12}},
    {"lever",
     "Rocker",
     Placement::RockerSwing,
     paintLeverLayer,
     leverCovers,
     false,
     {300.0, 318.0},
     {-46, 40}},
    {"eye",
     "Rocker pivot",
     Placement::Fixed,
     paintEyeLayer,
     eyeCovers,
     true,
     {mech::kRockerEye.x - 28.0, mech::kRockerEye.y + 28.0},
     {-24, 36}},
    {"rocker-roller",
     "Rocker roller",
     Placement::RockerRollerAxle,
     paintRockerRollerLayer,
     rockerRollerCovers,
     true,
     {24.0, 24.0},
     {76, 22}},
    {"bearing",
     "Intermediate roller",
     Placement::RollerCentre,
     paintBearingLayer,
     bearingCovers,
     true,
     {-32.0, -32.0},
     {-20, -60}},
    {"crosshair", nullptr, Placement::Fixed, paintCrosshairLayer, nullptr, false, {}, {}},
    {"control-piece",
     "Control piece",
     Placement::ControlPieceTurn,
     paintControlPieceLayer,
     controlPieceCovers,
     true,
     {150.0, 110.0},
     {-46, 14}},
    // The spring's label point is on its lower leg, which swings with the rocker.
    {"spring", "Spring", Placement::Bent, paintSpringLayer, springCovers, false, {190.0, 233.0}, {-34, 0}},
};

}  // namespace

std::span<const PartLayer> partLayers() { return kLayers; }

Placement labelPlacement(const PartLayer& layer) {
  return layer.placement == Placement::Bent ? Placement::RockerSwing : layer.placement;
}

QTransform placementTransform(Placement placement, const mech::Pose& pose) {
  const PlacementRule rule = placementRule(placement);
  switch (rule.kind) {
    case PlacementRule::Kind::Turn:
      return shapes::turnAbout(rule.pivot, poseAngle(pose, rule.angle) - rule.paintedAt);
    case PlacementRule::Kind::Shift: {
      const mech::Point to = posePoint(pose, rule.point);
      return QTransform::fromTranslate(to.x, to.y);
    }
    case PlacementRule::Kind::Stay:
      break;
  }
  return {};
}

void paintPlaced(QPainter& painter, const PartLayer& layer, const mech::Pose& pose) {
  painter.save();
  painter.setTransform(placementTransform(layer.placement, pose), true);
  layer.paint(painter, pose);
  painter.restore();
}

}  // namespace velmirun
