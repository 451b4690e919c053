#include "frames/frame_store.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "frames/frame_renderer.h"
#include "frames/picture_block.h"

namespace velmirun {

namespace {

// A picture to draw into before it is cut into tiles, in memory of its own that is given
// back when the drawing is done, so the process keeps only the tiles.
QImage scratchPicture(qreal devicePixelRatio) {
  return PictureBlock::create(QSize(kFrameWidth, kFrameHeight) * devicePixelRatio, 1)
      ->picture(0, devicePixelRatio);
}

}  // namespace

FrameStore::FrameStore(qreal devicePixelRatio, FirstPicture first)
    : devicePixelRatio_(devicePixelRatio), tiles_(std::make_shared<TilePool>()) {
  if (first == FirstPicture::drawnNow) {
    QImage scratch = scratchPicture(devicePixelRatio_);
    paintFrame(scratch, 0);
    slots_[0].picture = Frame::fromImage(scratch, tiles_);
    slots_[0].done = true;
    slotsDone_ = 1;
    nextSlot_ = 1;
  }
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned count = std::min<unsigned>(cores, kFrameSlots - nextSlot_);
  workers_.reserve(count);
  try {
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { drawRemainingSlots(); });
  } catch (const std::system_error&) {
    // The system would not start another thread: those that run share the work, and with
    // none at all the pictures are drawn here.
    if (workers_.empty()) drawRemainingSlots();
  }
}

FrameStore::~FrameStore() {
  stopping_ = true;
  for (std::thread& worker : workers_) worker.join();
}

void FrameStore::drawRemainingSlots() {
  QImage scratch;  // one per worker, drawn over for each of its slots
  for (int slot = nextSlot_++; slot < kFrameSlots && !stopping_; slot = nextSlot_++) {
    try {
      if (scratch.isNull()) scratch = scratchPicture(devicePixelRatio_);
      paintFrame(scratch, slot);
      finishSlot(slot, Frame::fromImage(scratch, tiles_), nullptr);
    } catch (...) {
      finishSlot(slot, Frame(), std::current_exception());
    }
  }
}

void FrameStore::finishSlot(int slot, Frame picture, std::exception_ptr failure) {
  {
    std::lock_guard lock(mutex_);
    slots_[slot].picture = std::move(picture);
    slots_[slot].failure = failure;
    slots_[slot].done = true;
  }
  ++slotsDone_;
  slotDone_.notify_all();
}

Frame FrameStore::take(int slot) {
  if (slot < 0 || slot >= kFrameSlots) throw std::out_of_range("frame slot out of range");
  std::unique_lock lock(mutex_);
  slotDone_.wait(lock, [&] { return slots_[slot].done; });
  if (slots_[slot].failure) std::rethrow_exception(slots_[slot].failure);
  return slots_[slot].picture;
}

}  // namespace velmirun
