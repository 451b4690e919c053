#pragma once

// One frame picture as an SVG drawing, painted by the frame renderer.

#include <QByteArray>
#include <QString>

#include "model/mechanism.h"

namespace velmirun::tool {

// The mechanism in `pose` as an SVG document, kFrameWidth × kFrameHeight user units shown at
// `scale` times that many pixels; empty if it cannot be made, with `error` (if given) saying why.
QByteArray svgFrame(const mechanism::Pose& pose, double scale = 1.0, QString* error = nullptr);

}  // namespace velmirun::tool
