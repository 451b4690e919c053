#pragma once

// One drawing, painted by a function on a logical area, as a PNG, an SVG or a PDF page.

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include <functional>

#include "model/mechanism.h"

namespace velmirun::tool {

using Drawing = std::function<void(QPainter&)>;

// A picture as a PNG file, quick to write. Empty if it cannot be made (a null image is one
// whose pixels could not be allocated); then `error`, if given, says why.
QByteArray pngFile(const QImage& image, QString* error = nullptr);

// The frame picture of `pose` at (kFrameWidth × scale) × (kFrameHeight × scale) pixels, the whole picture at
// every scale: below 1 it is drawn at full size and shrunk, each pixel the mean of the
// pixels it covers. Throws std::bad_alloc when the pixels cannot be had.
QImage framePicture(const mechanism::Pose& pose, double scale);

// A PNG of (size × scale) pixels, the whole drawing at every scale; empty if it cannot be
// made, with `error` (if given) saying why.
QByteArray pngDrawing(QSize size, double scale, const Drawing& paint, QString* error = nullptr);
// An SVG whose user units are the drawing's, shown at size × scale pixels; empty if it cannot
// be made, with `error` (if given) saying why.
QByteArray svgDrawing(QSize size, double scale, const QString& title, const Drawing& paint,
                      QString* error = nullptr);
// Maps the drawing's area onto `target`, as large as fits with its proportions kept, centred.
void fitInto(QPainter& painter, QSize size, const QRectF& target);

}  // namespace velmirun::tool
