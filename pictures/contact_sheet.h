#pragma once

#include <QImage>

#include <vector>

namespace velmirun {

// Columns and rows of the contact sheet: one row per lift level, one column per phase.
inline constexpr int kSheetColumns = 18;
inline constexpr int kSheetRows = 3;

// Thumbnails of the 54 pictures in slot order, row by row on a dark grey ground.
QImage contactSheet(const std::vector<QImage>& pictures);

}  // namespace velmirun
