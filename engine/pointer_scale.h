#pragma once

#include "model/picture_size.h"

namespace velmirun {

// The picture box's own coordinate scale. Pointer positions reach the handlers in these units,
// counted from the top-left corner of the box's inner area: kScaleWidth units across the
// width of a frame, and one unit per kPixelsPerUnitY pixels downward.
inline constexpr float kScaleWidth = 14.882798f;       // units across the picture's width
inline constexpr int kScaleWidthPixels = kFrameWidth;  // pixels that kScaleWidth spans
inline constexpr double kPixelsPerUnitY = 25.6;        // pixels per unit downward

// X of the pointer over pixel column `column` of the inner area (0 = leftmost).
constexpr float scaleX(double column) {
  return static_cast<float>(column * static_cast<double>(kScaleWidth) / kScaleWidthPixels);
}

// Y of the pointer over pixel row `row` of the inner area (0 = top).
constexpr float scaleY(double row) { return static_cast<float>(row / kPixelsPerUnitY); }

}  // namespace velmirun
