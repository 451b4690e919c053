#include "frames/part_regions.h"

#include <QPainterPathStroker>
#include <QTransform>

#include "frames/part_shapes.h"

namespace velmirun {

namespace mech = mechanism;
using namespace shapes;

std::vector<PartRegion> partRegions(const mech::Pose& pose) {
  const QPointF eye = toQt(mech::kRockerEye);
  const QTransform swing = turnAbout(mech::kRockerEye, pose.rockerAngle);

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

QPainterPath controlPieceSilhouette(double controlPieceAngle) {
  return controlPieceTurn(controlPieceAngle).map(restControlPiece().solid);
}

QPainterPath camSweep() { return disc(toQt(mech::kCamAxis), mech::kCamNoseReach); }

}  // namespace velmirun
