#pragma once

namespace velmirun {

// The pictures' pixels are QImage::Format_RGB32: four bytes each, rows packed in tiles and
// blocks.
inline constexpr int kBytesPerPixel = 4;

}  // namespace velmirun
