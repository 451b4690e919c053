/*
 * Turns a drawing into PNG or SVG bytes over a white page. At a scale of 1 or more the painter
 * keeps the drawing's logical units through the device pixel ratio; below 1 it scales by a
 * transform, or the frame is rendered full size and shrunk. Each failure returns an empty array
 * through `failed`. `fitInto` maps a drawing's area into a target rectangle.
 */
#include "pictures/drawing_output.h"

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <new>

#include "formats/png_encoding.h"
#include "frames/frame_renderer.h"

namespace velmirun::tool {

namespace {

constexpr const char* kNoMemory = "out of memory for the picture";

// Sets the reason only if the caller asked for one, and gives back the empty array that every
// failing path returns.
QByteArray failed(QString* error, const QString& why) {
  if (error) *error = why;
  return {};
}

}  // namespace

QByteArray pngFile(const QImage& image, QString* error) { return encodePng(image, error); }

QImage framePicture(const mechanism::Pose& pose, double scale) {
  if (scale >= 1.0) return renderPose(pose, scale);
  // A device pixel ratio below 1 makes the painter cut the drawing off instead of shrinking it.
  QImage shrunk = renderPose(pose, 1.0).scaled(QSize(kFrameWidth, kFrameHeight) * scale,
                                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // A null result means the shrunk pixels could not be allocated, so it is reported the same way
  // as an out-of-memory render.
  if (shrunk.isNull()) throw std::bad_alloc();
  return shrunk;
}

QByteArray pngDrawing(QSize size, double scale, const Drawing& paint, QString* error) {
  // QSize times a double rounds each side, e.g. 400 × 300 at 1.5 gives 600 × 450 pixels.
  QImage image(size * scale, QImage::Format_RGB32);
  if (image.isNull()) return failed(error, kNoMemory);
  image.fill(Qt::white);
  if (scale >= 1.0) image.setDevicePixelRatio(scale);
  QPainter painter;
  if (!painter.begin(&image)) return failed(error, "cannot paint the picture");
  // Below 1 the painter scales: a device pixel ratio below 1 would cut the drawing off.
  if (scale < 1.0)
    painter.scale(double(image.width()) / size.width(), double(image.height()) / size.height());
  // Either branch leaves the painter mapping the drawing's logical size onto the whole image.
  paint(painter);
  painter.end();
  return pngFile(image, error);
}

QByteArray svgDrawing(QSize size, double scale, const QString& title, const Drawing& paint, QString* error) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(size * scale);
  generator.setViewBox(QRectF(QPointF(0, 0), QSizeF(size)));
  generator.setTitle(title);
  QPainter painter;
  if (!painter.begin(&generator)) return failed(error, "cannot start the SVG drawing");
  paint(painter);
  // An empty buffer after a successful end still counts as a failure.
  if (!painter.end() || buffer.data().isEmpty()) return failed(error, "cannot finish the SVG drawing");
  // The generator gives the size in millimetres at 72 dpi; viewers expect pixels.
  QByteArray svg = buffer.data();
  // The span runs from the first width=" to the end of the line holding height=". If either is
  // missing, the generated text is kept.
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
  const double scale = std::min(target.width() / size.width(), target.height() / size.height());
  // Example: a 100 × 50 drawing into a 200 × 200 target gives a scale of min(2, 4) = 2, so it is
  // drawn 200 × 100 at offset (0, 50).
  painter.translate(target.center() - QPointF(size.width(), size.height()) * scale / 2.0);
  painter.scale(scale, scale);
}

}  // namespace velmirun::tool
