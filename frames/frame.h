#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

#include "model/picture_size.h"

class QPainter;

namespace velmirun {

class TilePool;

// Every picture is cut into a grid of 16 × 16 logical pixels; equal tiles are stored once.
// Smaller tiles are shared more often (3,814 distinct against 1,374 of 32 × 32, but a
// third less memory) and a pass sends less of what did not change.
inline constexpr int kTileSize = 16;
inline constexpr int kTileColumns = kFrameWidth / kTileSize;
inline constexpr int kTileRows = kFrameHeight / kTileSize;
static_assert(kTileColumns * kTileSize == kFrameWidth && kTileRows * kTileSize == kFrameHeight,
              "tiles cover the picture exactly");
inline constexpr int kTilesPerFrame = kTileColumns * kTileRows;

// One frame picture, kFrameWidth × kFrameHeight logical pixels at some device pixel ratio. A Frame is a
// reference: copies share the picture, nothing is copied. Its pixels are tiles in a
// TilePool shared with the other frames of the set, so two frames of one set can tell
// where they differ without looking at a pixel.
class Frame {
public:
  // The null frame: no picture.
  Frame() = default;

  // Cuts `image` ((kFrameWidth × dpr) × (kFrameHeight × dpr) RGB32 pixels, dpr taken from the image) into
  // tiles kept in `pool`, sharing the tiles that are there already.
  static Frame fromImage(const QImage& image, const std::shared_ptr<TilePool>& pool);

  bool isNull() const { return !d_; }
  // Equal for copies of one frame, different for different frames.
  qint64 cacheKey() const { return reinterpret_cast<qint64>(d_.get()); }
  qreal devicePixelRatio() const;
  // kFrameWidth × kFrameHeight for every picture (empty for the null frame).
  QSize deviceIndependentSize() const;

  // Where this picture differs from `shown`, in logical pixels from the picture's top-left
  // corner: the tiles that are not the same stored tile. All of it if `shown` is null or
  // of another set.
  QRegion differenceFrom(const Frame& shown) const;
  // The same as tile numbers (row * kTileColumns + column).
  std::bitset<kTilesPerFrame> tilesDifferentFrom(const Frame& shown) const;

  // One tile of the picture as stored: its pixels (rows packed, RGB32), where they lie in
  // the pool, and the device pixels it covers from the picture's top-left corner.
  struct TileView {
    const uchar* pixels;
    int chunk;
    std::uint32_t offset;
    QRect deviceRect;
  };
  TileView tile(int index) const;  // not for the null frame
  // The tiles that meet `region` (logical pixels from the picture's top-left corner).
  std::bitset<kTilesPerFrame> tilesMeeting(const QRegion& region) const;
  // The pool the tiles are stored in (null for the null frame).
  std::shared_ptr<const TilePool> pool() const;

  // Draws the tiles that meet `region` (logical pixels, the painter's coordinates) with the
  // picture's top-left corner at `topLeft`. The painter's clip decides what is covered.
  void draw(QPainter& painter, QPoint topLeft, const QRegion& region) const;

  // The whole picture as one image (for tests and tools; the window draws tiles).
  QImage toImage() const;

private:
  struct Tiles;
  explicit Frame(std::shared_ptr<const Tiles> tiles) : d_(std::move(tiles)) {}

  std::shared_ptr<const Tiles> d_;
};

}  // namespace velmirun
