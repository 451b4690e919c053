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

// A picture as a PNG file, quick to write.
QByteArray pngFile(const QImage& image);

// The frame picture of `pose` at (kFrameWidth × scale) × (kFrameHeight × scale) pixels, the whole picture at
// every scale: below 1 it is drawn at full size and shrunk, each pixel the mean of the
// pixels it covers.
QImage framePicture(const mechanism::Pose& pose, double scale);

// A PNG of (size × scale) pixels, the whole drawing at every scale.
QByteArray pngDrawing(QSize size, double scale, const Drawing& paint);
// An SVG whose user units are the drawing's, shown at size × scale pixels.
QByteArray svgDrawing(QSize size, double scale, const QString& title, const Drawing& paint);
// Maps the drawing's area onto `target`, as large as fits with its proportions kept, centred.
void fitInto(QPainter& painter, QSize size, const QRectF& target);

}  // namespace velmirun::tool
