/*
 * Cuts a frame picture into a grid of tiles stored once in a shared TilePool, and rebuilds or
 * draws pictures from those tiles. fromImage checks the picture, then interns each tile's device
 * rectangle. The resulting Tiles is immutable and shared by every copy of the Frame. Because equal
 * tiles of one pool are the same stored tile, tilesDifferentFrom and differenceFrom compare
 * pointers, never pixels. draw and toImage read the packed tile rows back, sized by the same
 * deviceRectOf.
 */
#include "frames/frame.h"

#include <QPainter>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "frames/frame_renderer.h"
#include "frames/pixel_format.h"
#include "frames/tile_pool.h"

namespace velmirun {

namespace {

// Device pixel where tile column (or row) `index` starts; `index` = count gives the end.
// At a fractional ratio neighbouring tiles may differ by a pixel in size.
int tileEdge(int index, qreal dpr) { return qRound(index * kTileSize * dpr); }

// Edges come from rounding the scaled grid line, so widths can differ by one. At dpr 1.1, column 0
// spans 0..18 (width 18) and column 1 spans 18..35 (width 17).
QRect deviceRectOf(int column, int row, qreal dpr) {
  const int left = tileEdge(column, dpr), top = tileEdge(row, dpr);
  return QRect(left, top, tileEdge(column + 1, dpr) - left, tileEdge(row + 1, dpr) - top);
}

// The logical pixels a tile covers, whole pixels rounded outwards.
QRect logicalRectOf(int column, int row, qreal dpr) {
  const QRect d = deviceRectOf(column, row, dpr);
  // Rounding outwards lets neighbouring logical rects overlap by a pixel. At dpr 1.1, device 18+17
  // maps to logical 16.36..31.82, which becomes x 16, width 16.
  return QRectF(d.x() / dpr, d.y() / dpr, d.width() / dpr, d.height() / dpr).toAlignedRect();
}

}  // namespace

struct Frame::Tiles {
  std::shared_ptr<TilePool> pool;                     // keeps the tiles alive
  qreal dpr = 1.0;                                    // device pixels per logical pixel
  std::array<const uchar*, kTilesPerFrame> tile;      // row by row, left to right
  std::array<TilePool::Place, kTilesPerFrame> place;  // where each tile lies in the pool
};

Frame Frame::fromImage(const QImage& image, const std::shared_ptr<TilePool>& pool) {
  const qreal dpr = image.devicePixelRatio();
  // The picture must be exactly as large as the tile edges at the column and row counts, so every
  // tile rectangle lies inside it.
  if (image.format() != QImage::Format_RGB32 ||
      image.size() != QSize(tileEdge(kTileColumns, dpr), tileEdge(kTileRows, dpr)))
    throw std::invalid_argument("frame picture of the wrong size or format");
  auto tiles = std::make_shared<Tiles>();
  tiles->pool = pool;
  tiles->dpr = dpr;
  for (int row = 0; row < kTileRows; ++row) {
    for (int column = 0; column < kTileColumns; ++column) {
      const QRect r = deviceRectOf(column, row, dpr);
      const int i = row * kTileColumns + column;
      // The pool gets the tile's top-left byte and the image's stride. It returns the stored
      // pixels as packed rows, which draw and toImage read with a stride of one tile width.
      const TilePool::Tile stored = pool->intern(image.constScanLine(r.y()) + r.x() * kBytesPerPixel,
                                                 image.bytesPerLine(), r.width(), r.height());
      tiles->tile[i] = stored.pixels;
      tiles->place[i] = stored.place;
    }
  }
  return Frame(std::move(tiles));
}

qreal Frame::devicePixelRatio() const { return d_ ? d_->dpr : 1.0; }

QSize Frame::deviceIndependentSize() const { return d_ ? QSize(kFrameWidth, kFrameHeight) : QSize(); }

std::bitset<kTilesPerFrame> Frame::tilesDifferentFrom(const Frame& shown) const {
  std::bitset<kTilesPerFrame> changed;
  if (!d_) return changed;
  // Pointers from different pools say nothing about equal pixels, so every tile counts as changed.
  if (!shown.d_ || shown.d_->pool != d_->pool) return changed.set();
  for (int i = 0; i < kTilesPerFrame; ++i) changed[i] = d_->tile[i] != shown.d_->tile[i];
  return changed;
}

QRegion Frame::differenceFrom(const Frame& shown) const {
  if (!d_) return {};
  const std::bitset<kTilesPerFrame> changed = tilesDifferentFrom(shown);
  QRegion region;
  for (int row = 0; row < kTileRows; ++row) {
    // Runs of changed tiles in a row become one rectangle each.
    int runStart = -1;
    // Column kTileColumns acts as an unchanged sentinel that closes a run reaching the last
    // column. For example, changed columns 3 to 5 close at column 6 into one rect covering tiles 3
    // to 5.
    for (int column = 0; column <= kTileColumns; ++column) {
      const bool isChanged = column < kTileColumns && changed[row * kTileColumns + column];
      if (isChanged && runStart < 0) runStart = column;
      if (!isChanged && runStart >= 0) {
        region += logicalRectOf(runStart, row, d_->dpr).united(logicalRectOf(column - 1, row, d_->dpr));
        runStart = -1;
      }
    }
  }
  return region;
}

Frame::TileView Frame::tile(int index) const {
  const auto i = static_cast<std::size_t>(index);
  // The frame must not be null. at() throws std::out_of_range for an index outside the tiles.
  const TilePool::Place& place = d_->place.at(i);
  return TileView{d_->tile[i], place.chunk, place.offset,
                  deviceRectOf(index % kTileColumns, index / kTileColumns, d_->dpr)};
}

std::shared_ptr<const TilePool> Frame::pool() const { return d_ ? d_->pool : nullptr; }

std::bitset<kTilesPerFrame> Frame::tilesMeeting(const QRegion& region) const {
  std::bitset<kTilesPerFrame> meeting;
  for (const QRect& r : region) {
    if (r.right() < 0 || r.bottom() < 0) continue;
    // At a fractional ratio a tile reaches a pixel past its grid line: one more each side.
    const int firstColumn = std::max(0, (r.left() - 1) / kTileSize);
    const int lastColumn = std::min(kTileColumns - 1, (r.right() + 1) / kTileSize);
    const int firstRow = std::max(0, (r.top() - 1) / kTileSize);
    const int lastRow = std::min(kTileRows - 1, (r.bottom() + 1) / kTileSize);
    for (int row = firstRow; row <= lastRow; ++row)
      for (int column = firstColumn; column <= lastColumn; ++column)
        meeting[row * kTileColumns + column] = true;
  }
  return meeting;
}

void Frame::draw(QPainter& painter, QPoint topLeft, const QRegion& region) const {
  if (!d_) return;
  const qreal dpr = d_->dpr;
  // The region arrives in painter coordinates, and tilesMeeting expects picture coordinates.
  const std::bitset<kTilesPerFrame> meeting = tilesMeeting(region.translated(-topLeft));
  for (int i = 0; i < kTilesPerFrame; ++i) {
    if (!meeting[i]) continue;
    const QRect d = deviceRectOf(i % kTileColumns, i / kTileColumns, dpr);
    // A view of the stored pixels, not a copy.
    QImage tile(d_->tile[i], d.width(), d.height(), d.width() * kBytesPerPixel, QImage::Format_RGB32);
    // With the ratio set, drawImage scales the tile's device pixels back to its logical size.
    tile.setDevicePixelRatio(dpr);
    painter.drawImage(QPointF(topLeft) + QPointF(d.x() / dpr, d.y() / dpr), tile);
  }
}

QImage Frame::toImage() const {
  if (!d_) return {};
  const qreal dpr = d_->dpr;
  // This is the same size fromImage requires, so a picture survives the round trip.
  QImage image(tileEdge(kTileColumns, dpr), tileEdge(kTileRows, dpr), QImage::Format_RGB32);
  image.setDevicePixelRatio(dpr);
  for (int row = 0; row < kTileRows; ++row) {
    for (int column = 0; column < kTileColumns; ++column) {
      const QRect d = deviceRectOf(column, row, dpr);
      const uchar* tile = d_->tile[row * kTileColumns + column];
      const std::size_t rowBytes = std::size_t(d.width()) * kBytesPerPixel;
      for (int y = 0; y < d.height(); ++y)
        std::memcpy(image.scanLine(d.y() + y) + d.x() * kBytesPerPixel, tile + y * rowBytes, rowBytes);
    }
  }
  return image;
}

}  // namespace velmirun
