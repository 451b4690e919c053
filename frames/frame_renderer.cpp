#include "frames/frame_renderer.h"

#include <QPainter>

#include <cmath>

#include "frames/frame_slots.h"

namespace velmirun {

// Stand-in until the mechanism renderer lands: a disc with a line at the cam angle.
QImage renderFrame(int slot, qreal devicePixelRatio) {
  QImage image(QSize(kFrameWidth, kFrameHeight) * devicePixelRatio, QImage::Format_RGB32);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double a = (58.0 + 20.0 * phaseOf(slot)) * M_PI / 180.0;
  const QPointF axis(326, 72);
  p.setBrush(QColor(252, 252, 136));
  p.drawEllipse(axis, 69, 69);
  p.setPen(QPen(QColor(200, 40, 40), 4));
  p.drawLine(axis, axis + QPointF(std::cos(a), std::sin(a)) * 105);
  p.fillRect(QRectF(120, 200, 20 + 30 * liftLevelOf(slot), 20), QColor(244, 132, 100));
  return image;
}

}  // namespace velmirun
