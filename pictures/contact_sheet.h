#pragma once

#include <QImage>

#include <vector>

#include "model/frame_slots.h"

namespace velmirun {

// Columns and rows of the contact sheet: one row per lift level, one column per phase.
inline constexpr int kSheetColumns = kPhaseSteps;
inline constexpr int kSheetRows = kLiftLevels;

// Thumbnails of the kFrameSlots pictures in slot order, row by row on a dark grey ground.
QImage contactSheet(const std::vector<QImage>& pictures);

}  // namespace velmirun
