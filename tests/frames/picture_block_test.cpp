// One block of memory for all pictures: images over it, and how long it lives.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <memory>
#include <stdexcept>

#include "frames/picture_block.h"

namespace velmirun {
namespace {

TEST(PictureBlock, EachPictureIsItsOwnSliceAndDrawingStaysInIt) {
  const auto block = PictureBlock::create(QSize(64, 48), 3);
  QImage first = block->picture(0, 1.0);
  QImage second = block->picture(1, 1.0);
  first.fill(Qt::red);
  second.fill(Qt::blue);
  {
    QPainter p(&second);
    p.fillRect(QRect(0, 0, 10, 10), Qt::green);
  }
  // Painting does not copy the picture out of the block.
  EXPECT_EQ(first.constBits(), block->bitsOf(0));
  EXPECT_EQ(second.constBits(), block->bitsOf(1));
  EXPECT_EQ(QColor(first.pixel(5, 5)), QColor(Qt::red));
  EXPECT_EQ(QColor(second.pixel(5, 5)), QColor(Qt::green));
  EXPECT_EQ(QColor(second.pixel(63, 47)), QColor(Qt::blue));
}

TEST(PictureBlock, PictureCarriesTheDevicePixelRatio) {
  const auto block = PictureBlock::create(QSize(1024, 768), 1);
  const QImage picture = block->picture(0, 2.0);
  EXPECT_EQ(picture.size(), QSize(1024, 768));
  EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), 2.0);
  EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(512, 384));
}

TEST(PictureBlock, PicturesKeepTheBlockAliveAfterItsOwnerLetsGo) {
  auto block = PictureBlock::create(QSize(32, 32), 2);
  QImage kept = block->picture(1, 1.0);
  kept.fill(Qt::yellow);
  block.reset();
  // Still readable and writable: the memory goes only with the last picture.
  EXPECT_EQ(QColor(kept.pixel(31, 31)), QColor(Qt::yellow));
  kept.fill(Qt::cyan);
  EXPECT_EQ(QColor(kept.pixel(0, 0)), QColor(Qt::cyan));
}

TEST(PictureBlock, IndexOutsideTheBlockIsRefused) {
  const auto block = PictureBlock::create(QSize(8, 8), 2);
  EXPECT_THROW(block->picture(-1, 1.0), std::out_of_range);
  EXPECT_THROW(block->picture(2, 1.0), std::out_of_range);
  EXPECT_THROW(PictureBlock::create(QSize(0, 8), 2), std::invalid_argument);
}

}  // namespace
}  // namespace velmirun
