/*
 * Renders one pose into an SVG document held in memory. Its title and description record the cam
 * and control-piece angles to two decimals.
 */
#include "tools/svg_frame.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include "frames/frame_renderer.h"

namespace velmirun::tool {

QByteArray svgFrame(const mechanism::Pose& pose, double scale) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  // The size is scaled while the viewBox stays in the frame's own units. A scale of 2 therefore
  // doubles the nominal width and height without changing the drawing's coordinates.
  generator.setSize(QSize(qRound(kFrameWidth * scale), qRound(kFrameHeight * scale)));
  generator.setViewBox(QRectF(0, 0, kFrameWidth, kFrameHeight));
  generator.setTitle("velmirun valve train");
  generator.setDescription(QString("cam at %1°, control piece at %2°")
                               .arg(pose.camAngle, 0, 'f', 2)
                               .arg(pose.controlPieceAngle, 0, 'f', 2));
  QPainter painter(&generator);
  paintPoseAsShapes(painter, pose);
  // Ending the painter finishes the SVG output into the buffer before its bytes are taken.
  painter.end();
  return buffer.data();
}

}  // namespace velmirun::tool
