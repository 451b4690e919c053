#pragma once

// Frame pictures as pixels, composed from the part layers in their order. Parts that look the
// same wherever they stand are drawn once per pixel ratio into sprites and copied in, and so
// are the parts that stand still while the valve is closed; the rest is painted for each
// picture.

#include <QImage>

#include "model/mechanism.h"

class QPainter;

namespace velmirun {

// Draws the picture of one frame slot at the given device pixel ratio.
QImage renderFrame(int slot, qreal devicePixelRatio = 1.0);

// Draws the picture of one frame slot over the whole of `image`, which must be
// (kFrameWidth × dpr) × (kFrameHeight × dpr) pixels with its device pixel ratio set to dpr.
void paintFrame(QImage& image, int slot);

// Draws the mechanism in any pose: (kFrameWidth × dpr) × (kFrameHeight × dpr) pixels,
// logical kFrameWidth × kFrameHeight.
// Throws std::bad_alloc when the pixels (of the picture or of a part drawn once) cannot be had.
QImage renderPose(const mechanism::Pose& pose, qreal devicePixelRatio = 1.0);

// Paints the mechanism in `pose` onto a black logical area of the frame size.
void paintPose(QPainter& painter, const mechanism::Pose& pose);

}  // namespace velmirun
