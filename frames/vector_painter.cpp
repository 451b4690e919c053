/*
 * Paints with shapes only and no sprites: every part layer placed for a pose over a black frame,
 * or the control piece alone at an angle. Each call saves and restores the painter, so its
 * antialiasing hint does not leak out.
 */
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
  for (const PartLayer& layer : partLayers()) paintPlaced(p, layer, pose);
  p.restore();
}

void paintControlPiece(QPainter& painter, double controlPieceAngle) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  paintTurnedControlPiece(painter, controlPieceAngle);
  painter.restore();
}

}  // namespace velmirun
