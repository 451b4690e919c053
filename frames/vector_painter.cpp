#include "frames/vector_painter.h"

#include <QPainter>

#include "frames/frame_renderer.h"
#include "frames/palette.h"
#include "frames/part_layers.h"
#include "frames/part_painting.h"

namespace velmirun {

namespace mech = mechanism;
using namespace painting;

void paintPoseAsShapes(QPainter& p, const mech::Pose& pose) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight), palette::kBlack);
  for (const PartLayer& layer : partLayers()) {
    p.save();
    p.setTransform(placementTransform(layer.placement, pose), true);
    layer.paint(p, pose);
    p.restore();
  }
  p.restore();
}

void paintControlPiece(QPainter& painter, double controlPieceAngle) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  paintTurnedControlPiece(painter, controlPieceAngle);
  painter.restore();
}

}  // namespace velmirun
