#pragma once

namespace velmirun {

// The picture box's own coordinate scale. Pointer positions reach the handlers in these units,
// counted from the top-left corner of the box's inner area: 14.882798 units across the
// 512-pixel width of a frame, and one unit per 25.6 pixels downward.
inline constexpr float kScaleWidth = 14.882798f;  // units across the picture's width
inline constexpr int kScaleWidthPixels = 512;     // pixels that kScaleWidth spans
inline constexpr double kPixelsPerUnitY = 25.6;   // pixels per unit downward

// X of the pointer over pixel column `column` of the inner area (0 = leftmost).
constexpr float scaleX(double column) {
  return static_cast<float>(column * static_cast<double>(kScaleWidth) / kScaleWidthPixels);
}

// Y of the pointer over pixel row `row` of the inner area (0 = top).
constexpr float scaleY(double row) { return static_cast<float>(row / kPixelsPerUnitY); }

}  // namespace velmirun
