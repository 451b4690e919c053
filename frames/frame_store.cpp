#include "frames/frame_store.h"

#include <algorithm>
#include <stdexcept>

#include "frames/frame_renderer.h"

namespace velmirun {

FrameStore::FrameStore(qreal devicePixelRatio)
    : devicePixelRatio_(devicePixelRatio),
      memory_(PictureBlock::create(QSize(kFrameWidth, kFrameHeight) * devicePixelRatio, kFrameSlots)) {
  slots_[0].image = memory_->picture(0, devicePixelRatio_);
  paintFrame(slots_[0].image, 0);
  slots_[0].done = true;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned count = std::min<unsigned>(cores, kFrameSlots - 1);
  workers_.reserve(count);
  for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { drawRemainingSlots(); });
}

FrameStore::~FrameStore() {
  stopping_ = true;
  for (std::thread& worker : workers_) worker.join();
}

void FrameStore::drawRemainingSlots() {
  for (int slot = nextSlot_++; slot < kFrameSlots && !stopping_; slot = nextSlot_++) {
    QImage image;
    std::exception_ptr failure;
    try {
      image = memory_->picture(slot, devicePixelRatio_);
      paintFrame(image, slot);
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      slots_[slot].image = std::move(image);
      slots_[slot].failure = failure;
      slots_[slot].done = true;
    }
    slotDone_.notify_all();
  }
}

QPixmap FrameStore::take(int slot) {
  if (slot < 0 || slot >= kFrameSlots) throw std::out_of_range("frame slot out of range");
  std::unique_lock lock(mutex_);
  slotDone_.wait(lock, [&] { return slots_[slot].done; });
  if (slots_[slot].failure) std::rethrow_exception(slots_[slot].failure);
  return QPixmap::fromImage(slots_[slot].image);
}

}  // namespace velmirun
