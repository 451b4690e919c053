#include "frames/part_layers.h"

#include <QPainter>

#include "frames/part_painting.h"
#include "frames/part_shapes.h"
#include "frames/placement_rule.h"

namespace velmirun {

namespace mech = mechanism;
using namespace painting;
using shapes::toQt;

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
     {mech::kCamAxis.x + 60.0, mech::kCamAxis.y - 45.0},
     {40, 12}},
    {"lever", "Rocker", Placement::RockerSwing, paintLeverLayer, {300.0, 318.0}, {-46, 40}},
    {"eye",
     "Rocker pivot",
     Placement::Fixed,
     paintEyeLayer,
     {mech::kRockerEye.x - 28.0, mech::kRockerEye.y + 28.0},
     {-24, 36}},
    {"rocker-roller",
     "Rocker roller",
     Placement::RockerRollerAxle,
     paintRockerRollerLayer,
     {24.0, 24.0},
     {76, 22}},
    {"bearing",
     "Intermediate roller",
     Placement::RollerCentre,
     paintBearingLayer,
     {-32.0, -32.0},
     {-20, -60}},
    {"crosshair", nullptr, Placement::Fixed, paintCrosshairLayer, {}, {}},
    {"control-piece",
     "Control piece",
     Placement::ControlPieceTurn,
     paintControlPieceLayer,
     {150.0, 110.0},
     {-46, 14}},
    // The spring's label point is on its lower leg, which swings with the rocker.
    {"spring", "Spring", Placement::Bent, paintSpringLayer, {190.0, 233.0}, {-34, 0}},
};

}  // namespace

std::span<const PartLayer> partLayers() { return kLayers; }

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

}  // namespace velmirun
