// Pictures held as shared tiles: the same pixels back out, equal tiles stored once, and
// the region where two pictures differ is exactly the tiles that changed.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <bitset>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include "frames/frame.h"
#include "frames/frame_renderer.h"
#include "model/frame_slots.h"
#include "frames/frame_store.h"
#include "frames/tile_pool.h"

namespace velmirun {
namespace {

QImage rendered(int slot, qreal ratio) {
  return renderFrame(slot, ratio).convertToFormat(QImage::Format_RGB32);
}

QImage plainPicture(QColor colour) {
  QImage image(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Ratios the program meets: standard, fractional laptop scales, high density.
class FrameAtRatio : public ::testing::TestWithParam<qreal> {};

TEST_P(FrameAtRatio, TilesGiveBackTheDrawnPictureExactly) {
  const qreal ratio = GetParam();
  auto pool = std::make_shared<TilePool>();
  for (int slot : {0, 17, 18, 40, 53}) {
    const QImage picture = rendered(slot, ratio);
    const Frame frame = Frame::fromImage(picture, pool);
    EXPECT_EQ(frame.toImage(), picture) << "slot " << slot << " at ratio " << ratio;
    EXPECT_EQ(frame.deviceIndependentSize(), QSize(kFrameWidth, kFrameHeight));
    EXPECT_DOUBLE_EQ(frame.devicePixelRatio(), ratio);
  }
}

TEST_P(FrameAtRatio, DrawingTheTilesGivesThePictureAtItsPlace) {
  // As the picture box draws it: inside a 2-pixel edge, on a surface of the same ratio.
  const qreal ratio = GetParam();
  const QImage picture = rendered(41, ratio);
  const Frame frame = Frame::fromImage(picture, std::make_shared<TilePool>());
  QImage surface((QSizeF(kFrameWidth + 4, kFrameHeight + 4) * ratio).toSize(), QImage::Format_RGB32);
  surface.setDevicePixelRatio(ratio);
  surface.fill(Qt::white);
  {
    QPainter painter(&surface);
    frame.draw(painter, QPoint(2, 2), QRegion(2, 2, kFrameWidth, kFrameHeight));
  }
  const QPoint corner = (QPointF(2, 2) * ratio).toPoint();
  EXPECT_EQ(surface.copy(QRect(corner, picture.size())), picture) << "ratio " << ratio;
}

TEST_P(FrameAtRatio, DrawingPartOfThePictureLeavesTheRestAlone) {
  // A whole tile, a piece of a tile and a piece across tiles: what the box draws after an
  // expose of part of the window. Nothing outside the region may change.
  const qreal ratio = GetParam();
  const QImage picture = rendered(44, ratio);
  const Frame frame = Frame::fromImage(picture, std::make_shared<TilePool>());
  const QPoint topLeft(2, 2);
  const QRegion region = QRegion(topLeft.x() + 32, topLeft.y() + 16, 16, 16) + QRegion(100, 60, 10, 7) +
                         QRegion(150, 20, 40, 30);
  QImage surface((QSizeF(kFrameWidth + 4, kFrameHeight + 4) * ratio).toSize(), QImage::Format_RGB32);
  surface.setDevicePixelRatio(ratio);
  surface.fill(Qt::white);
  {
    QPainter painter(&surface);
    painter.setClipRegion(region);
    frame.draw(painter, topLeft, region);
  }
  int wrong = 0;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      const QPoint logical(int(x / ratio), int(y / ratio));
      const QPoint device = QPoint(x, y) - (QPointF(topLeft) * ratio).toPoint();
      // Pixels on a region's edge at a fractional ratio may go either way.
      const bool inside = region.contains(logical);
      const bool edge = ratio != std::floor(ratio) &&
                        (region.contains(QPoint(int((x + 1) / ratio), int((y + 1) / ratio))) != inside ||
                         region.contains(QPoint(int((x - 1) / ratio), int((y - 1) / ratio))) != inside);
      if (edge) continue;
      const QRgb want = inside ? picture.pixel(device) : qRgb(255, 255, 255);
      wrong += surface.pixel(x, y) != want;
    }
  }
  EXPECT_EQ(wrong, 0) << "ratio " << ratio;
}

TEST_P(FrameAtRatio, EveryTileCanBeReadFromItsChunksMemoryFile) {
  // What a display server reads in place: the chunk's file at the tile's offset holds the
  // tile, and the tile's rectangle is where it belongs in the picture.
  const qreal ratio = GetParam();
  auto pool = std::make_shared<TilePool>();
  const QImage picture = rendered(40, ratio);
  const Frame frame = Frame::fromImage(picture, pool);
  std::vector<uchar> read;
  for (int i = 0; i < kTilesPerFrame; ++i) {
    const Frame::TileView tile = frame.tile(i);
    const int file = pool->chunkFile(tile.chunk);
    ASSERT_GE(file, 0) << "tile " << i;
    const QRect& r = tile.deviceRect;
    const std::size_t bytes = std::size_t(r.width()) * r.height() * 4;
    read.resize(bytes);
    ASSERT_EQ(pread(file, read.data(), bytes, tile.offset), static_cast<ssize_t>(bytes)) << "tile " << i;
    const QImage fromFile(read.data(), r.width(), r.height(), r.width() * 4, QImage::Format_RGB32);
    ASSERT_EQ(fromFile, picture.copy(r)) << "tile " << i << " at ratio " << ratio;
  }
}

INSTANTIATE_TEST_SUITE_P(Ratios, FrameAtRatio, ::testing::Values(1.0, 1.5, 2.0));

TEST(Frame, EqualTilesAreStoredOnce) {
  auto pool = std::make_shared<TilePool>();
  const Frame black = Frame::fromImage(plainPicture(Qt::black), pool);
  EXPECT_EQ(pool->distinctTiles(), 1);
  const Frame again = Frame::fromImage(plainPicture(Qt::black), pool);
  EXPECT_EQ(pool->distinctTiles(), 1);
  EXPECT_NE(black.cacheKey(), again.cacheKey());  // two pictures, one set of pixels
  EXPECT_TRUE(again.differenceFrom(black).isEmpty());
}

TEST(Frame, TheSetOfPicturesSharesMostOfItsTiles) {
  FrameStore store(1.0);
  for (int slot = 0; slot < kFrameSlots; ++slot) store.take(slot);
  const int all = kFrameSlots * kTilesPerFrame;
  EXPECT_LT(store.tiles().distinctTiles(), all / 5) << "of " << all;
}

TEST(Frame, DifferenceIsTheTilesThatChanged) {
  auto pool = std::make_shared<TilePool>();
  const Frame before = Frame::fromImage(plainPicture(Qt::black), pool);
  QImage changed = plainPicture(Qt::black);
  changed.setPixelColor(100, 50, Qt::red);   // in the tile at (96, 48)
  changed.setPixelColor(511, 383, Qt::red);  // the last tile
  changed.setPixelColor(112, 48, Qt::red);   // the tile right of the first: one run
  const Frame after = Frame::fromImage(changed, pool);
  const QRegion expected = QRegion(96, 48, 32, 16) + QRegion(496, 368, 16, 16);
  EXPECT_EQ(after.differenceFrom(before), expected);
  EXPECT_EQ(before.differenceFrom(after), expected);
  EXPECT_TRUE(after.differenceFrom(after).isEmpty());
  // The same tiles by number, as the X11 box puts them.
  std::bitset<kTilesPerFrame> tiles;
  tiles[3 * kTileColumns + 6] = tiles[3 * kTileColumns + 7] = tiles[kTilesPerFrame - 1] = true;
  EXPECT_EQ(after.tilesDifferentFrom(before), tiles);
  EXPECT_TRUE(after.tilesDifferentFrom(after).none());
  EXPECT_TRUE(after.tilesDifferentFrom(Frame()).all());
}

TEST(Frame, DifferenceFromNothingOrAnotherSetIsThePictureWhole) {
  auto pool = std::make_shared<TilePool>();
  const QImage black = plainPicture(Qt::black);
  const Frame frame = Frame::fromImage(black, pool);
  const QRegion whole(0, 0, kFrameWidth, kFrameHeight);
  EXPECT_EQ(frame.differenceFrom(Frame()), whole);
  // Equal pixels, but held by another pool (another pixel ratio): nothing can be kept.
  EXPECT_EQ(frame.differenceFrom(Frame::fromImage(black, std::make_shared<TilePool>())), whole);
  EXPECT_TRUE(Frame().differenceFrom(frame).isEmpty());
}

TEST(Frame, DifferenceIsInLogicalPixelsAtAnyRatio) {
  auto pool = std::make_shared<TilePool>();
  QImage picture(kFrameWidth * 2, kFrameHeight * 2, QImage::Format_RGB32);
  picture.setDevicePixelRatio(2.0);
  picture.fill(Qt::black);
  const Frame before = Frame::fromImage(picture, pool);
  picture.setPixelColor(201, 101, Qt::red);  // logical (100, 50)
  EXPECT_EQ(Frame::fromImage(picture, pool).differenceFrom(before), QRegion(96, 48, 16, 16));
}

TEST(Frame, PictureOfTheWrongSizeOrFormatIsRefused) {
  auto pool = std::make_shared<TilePool>();
  EXPECT_THROW(Frame::fromImage(QImage(511, 384, QImage::Format_RGB32), pool), std::invalid_argument);
  EXPECT_THROW(Frame::fromImage(plainPicture(Qt::black).convertToFormat(QImage::Format_ARGB32), pool),
               std::invalid_argument);
}

TEST(Frame, NullFrameDrawsNothing) {
  const Frame none;
  EXPECT_TRUE(none.isNull());
  EXPECT_TRUE(none.toImage().isNull());
  QImage surface(8, 8, QImage::Format_RGB32);
  surface.fill(Qt::white);
  QPainter painter(&surface);
  none.draw(painter, QPoint(), QRegion(0, 0, 8, 8));
  painter.end();
  EXPECT_EQ(surface.pixelColor(3, 3), QColor(Qt::white));
}

TEST(FrameStore, RedrawInTheBackgroundFillsEverySlot) {
  FrameStore store(2.0, FrameStore::FirstPicture::drawnInBackground);
  for (int slot : {0, 36}) EXPECT_EQ(store.take(slot).toImage(), rendered(slot, 2.0));
  for (int slot = 0; slot < kFrameSlots; ++slot) store.take(slot);
  EXPECT_TRUE(store.allDrawn());
}

}  // namespace
}  // namespace velmirun
