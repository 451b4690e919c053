#pragma once

// The pictures of the mechanism, as callers see them: the frame size (the model's), the
// raster painter, the vector painter and the regions the parts cover.

#include "frames/part_regions.h"
#include "frames/raster_painter.h"
#include "frames/vector_painter.h"
#include "model/picture_size.h"
