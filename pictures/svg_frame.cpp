/*
 * Builds one frame's SVG through svgDrawing, painting the pose as shapes and titling it with the
 * cam and control piece angles to two decimals.
 */
#include "pictures/svg_frame.h"

#include "frames/frame_renderer.h"
#include "pictures/drawing_output.h"

namespace velmirun::tool {

QByteArray svgFrame(const mechanism::Pose& pose, double scale, QString* error) {
  return svgDrawing(
      QSize(kFrameWidth, kFrameHeight), scale,
      QString("velmirun valve train, cam at %1°, control piece at %2°")
          .arg(pose.camAngle, 0, 'f', 2)
          .arg(pose.controlPieceAngle, 0, 'f', 2),
      [&](QPainter& painter) { paintPoseAsShapes(painter, pose); }, error);
}

}  // namespace velmirun::tool
