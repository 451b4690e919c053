/*
 * Lays the pictures out as thumbnails, each a quarter of a frame, in a kSheetColumns × kSheetRows
 * grid on a dark ground, with a gap of ground around and between the cells.
 */
#include "pictures/contact_sheet.h"

#include <QPainter>

#include "frames/frame_renderer.h"

namespace velmirun {

namespace {
constexpr int kThumbWidth = kFrameWidth / 4;  // thumbnail size in the sheet
constexpr int kThumbHeight = kFrameHeight / 4;
constexpr int kGap = 4;  // ground shown between thumbnails
const QColor kGround(48, 48, 52);
}  // namespace

QImage contactSheet(const std::vector<QImage>& pictures) {
  QImage sheet(kSheetColumns * (kThumbWidth + kGap) + kGap, kSheetRows * (kThumbHeight + kGap) + kGap,
               QImage::Format_RGB32);
  sheet.fill(kGround);
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Pictures beyond the grid's cells are dropped, and missing pictures leave bare ground; picture
  // i goes to column i % kSheetColumns, row i / kSheetColumns.
  for (int i = 0; i < int(pictures.size()) && i < kSheetColumns * kSheetRows; ++i) {
    const QRect cell(kGap + (i % kSheetColumns) * (kThumbWidth + kGap),
                     kGap + (i / kSheetColumns) * (kThumbHeight + kGap), kThumbWidth, kThumbHeight);
    painter.drawImage(cell, pictures[i].scaled(cell.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  return sheet;
}

}  // namespace velmirun
