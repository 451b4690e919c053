#pragma once

#include <QImage>

namespace velmirun {

// Logical size of every frame picture.
inline constexpr int kFrameWidth = 512;
inline constexpr int kFrameHeight = 384;

// Draws the picture of one frame slot at the given device pixel ratio.
QImage renderFrame(int slot, qreal devicePixelRatio = 1.0);

}  // namespace velmirun
