/*
 * Renders a paint function, which draws in logical units, either as PNG bytes through a raster
 * image or as SVG text through QSvgGenerator. The scale sets the output size in pixels without
 * changing the drawing's coordinates. fitInto maps one drawing's logical size into a target
 * rectangle of a larger page.
 */
#include "tools/drawing_output.h"

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

#include "tools/png_encoding.h"

namespace velmirun::tool {

QByteArray pngFile(const QImage& image) { return encodePng(image); }

QByteArray pngDrawing(QSize size, double scale, const Drawing& paint) {
  // The image holds size × scale device pixels, and the device pixel ratio lets paint keep using
  // logical coordinates. For example, 960 × 600 at scale 2 makes a 1920 × 1200 image that is still
  // drawn as 960 × 600.
  QImage image(size * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::white);
  QPainter painter(&image);
  paint(painter);
  painter.end();
  return pngFile(image);
}

QByteArray svgDrawing(QSize size, double scale, const QString& title, const Drawing& paint) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(size * scale);
  // The viewBox stays in logical units while the declared size is scaled. Viewers therefore
  // stretch the same drawing to the larger size.
  generator.setViewBox(QRectF(QPointF(0, 0), QSizeF(size)));
  generator.setTitle(title);
  QPainter painter(&generator);
  paint(painter);
  painter.end();
  // The generator gives the size in millimetres at 72 dpi; viewers expect pixels.
  QByteArray svg = buffer.data();
  // The generator's text is replaced from width=" up to the end of the line that holds height=".
  // 960 × 600 at scale 1.5 becomes width="1440" height="900". When either mark is missing, the
  // text is left as it was.
  const qsizetype width = svg.indexOf("width=\""), end = svg.indexOf('\n', svg.indexOf("height=\""));
  if (width >= 0 && end > width)
    svg.replace(width, end - width,
                QString("width=\"%1\" height=\"%2\"")
                    .arg(qRound(size.width() * scale))
                    .arg(qRound(size.height() * scale))
                    .toUtf8());
  return svg;
}

void fitInto(QPainter& painter, QSize size, const QRectF& target) {
  // One uniform scale keeps the aspect ratio, and the drawing is centred in the target. For
  // example, 100 × 50 into 300 × 300 gives scale 3, and translating by (0, 75) centres the
  // resulting 300 × 150.
  const double scale = std::min(target.width() / size.width(), target.height() / size.height());
  painter.translate(target.center() - QPointF(size.width(), size.height()) * scale / 2.0);
  painter.scale(scale, scale);
}

}  // namespace velmirun::tool
