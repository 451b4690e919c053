#pragma once

namespace velmirun::fuzz {

// The picture box's inner area in pixels: 512 columns, 764 rows, of which the top 384
// rows show the frame picture and the rest lie below the window's client area.
inline constexpr int kBoxColumns = 512;
inline constexpr int kBoxRows = 764;
inline constexpr int kPictureRows = 384;

// Width of the inner area in the box's own scale units.
inline constexpr double kBoxScaleWidth = 14.882798;

// Pixels per scale unit downwards.
inline constexpr double kPixelsPerUnitDown = 25.6;

// Pointer X as the window reports it for pixel column `col` of the inner area (0 = left);
// computed in double and handed over in single precision.
inline float pointerXForColumn(long long col) {
  return static_cast<float>(static_cast<double>(col) * kBoxScaleWidth / kBoxColumns);
}

// Pointer Y as the window reports it for pixel row `row` of the inner area (0 = top).
inline float pointerYForRow(long long row) {
  return static_cast<float>(static_cast<double>(row) / kPixelsPerUnitDown);
}

}  // namespace velmirun::fuzz
