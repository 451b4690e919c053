#pragma once

// The pictures of the mechanism, as callers see them: the frame size, the raster painter,
// the vector painter and the regions the parts cover.

#include "frames/part_regions.h"
#include "frames/raster_painter.h"
#include "frames/vector_painter.h"

namespace velmirun {

// Logical size of every frame picture.
inline constexpr int kFrameWidth = 512;
inline constexpr int kFrameHeight = 384;

}  // namespace velmirun
