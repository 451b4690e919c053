// The store of the 54 pictures: slot 0 at once, the rest drawn by a pool of workers.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <thread>

#include "frames/frame_renderer.h"
#include "frames/frame_store.h"

namespace velmirun {
namespace {

bool samePixels(const Frame& frame, const QImage& image) {
  return frame.toImage() == image.convertToFormat(QImage::Format_RGB32);
}

TEST(FrameStore, EverySlotHoldsThePictureOfThatSlot) {
  FrameStore store;
  for (int slot = 0; slot < kFrameSlots; ++slot)
    EXPECT_TRUE(samePixels(store.take(slot), renderFrame(slot))) << "slot " << slot;
}

TEST(FrameStore, SlotsCanBeTakenInAnyOrderAndMoreThanOnce) {
  FrameStore store;
  for (int slot = kFrameSlots - 1; slot >= 0; --slot) EXPECT_FALSE(store.take(slot).isNull());
  EXPECT_TRUE(samePixels(store.take(37), renderFrame(37)));
  EXPECT_TRUE(samePixels(store.take(37), renderFrame(37)));
}

TEST(FrameStore, OneWorkerPerCoreNotOnePerPicture) {
  FrameStore store;
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  EXPECT_EQ(store.workerCount(), std::min(cores, kFrameSlots - 1));
}

TEST(FrameStore, SlotOutsideTheSetIsRefused) {
  FrameStore store;
  EXPECT_THROW(store.take(-1), std::out_of_range);
  EXPECT_THROW(store.take(kFrameSlots), std::out_of_range);
}

TEST(FrameStore, DestroyedWhileStillDrawing) {
  // The workers are joined, not left drawing into a store that is gone.
  for (int i = 0; i < 5; ++i) {
    auto store = std::make_unique<FrameStore>();
    if (i % 2) store->take(1);
    store.reset();
  }
  SUCCEED();
}

TEST(FrameStore, PicturesOutliveTheStore) {
  // The window may let go of the store before the pictures it took from it.
  Frame first;
  Frame last;
  {
    FrameStore store;
    first = store.take(0);
    last = store.take(kFrameSlots - 1);
  }
  EXPECT_TRUE(samePixels(first, renderFrame(0)));
  EXPECT_TRUE(samePixels(last, renderFrame(kFrameSlots - 1)));
}

TEST(FrameStore, PicturesAtADeviceRatioKeepTheirLogicalSize) {
  FrameStore store(2.0);
  for (int slot : {0, 53}) {
    const Frame picture = store.take(slot);
    EXPECT_EQ(picture.toImage().size(), QSize(1024, 768));
    EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), 2.0);
    EXPECT_EQ(picture.deviceIndependentSize(), QSize(512, 384));
    EXPECT_TRUE(samePixels(picture, renderFrame(slot, 2.0)));
  }
}

}  // namespace
}  // namespace velmirun
