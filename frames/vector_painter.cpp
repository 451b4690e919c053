#include "frames/vector_painter.h"

#include <QPainter>

#include "frames/frame_renderer.h"
#include "frames/palette.h"
#include "frames/part_painting.h"
#include "frames/part_shapes.h"

namespace velmirun {

namespace mech = mechanism;
using namespace painting;
using shapes::toQt;

void paintPoseAsShapes(QPainter& p, const mech::Pose& pose) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight), palette::kBlack);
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

void paintControlPiece(QPainter& painter, double controlPieceAngle) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  paintTurnedControlPiece(painter, controlPieceAngle);
  painter.restore();
}

}  // namespace velmirun
