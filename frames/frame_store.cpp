#include "frames/frame_store.h"

#include "frames/frame_renderer.h"

namespace velmirun {

FrameStore::FrameStore(qreal devicePixelRatio) {
  std::promise<QImage> first;
  first.set_value(renderFrame(0, devicePixelRatio));
  pending_[0] = first.get_future();
  for (int slot = 1; slot < kFrameSlots; ++slot)
    pending_[slot] = std::async(std::launch::async, renderFrame, slot, devicePixelRatio);
}

FrameStore::~FrameStore() = default;

QPixmap FrameStore::take(int slot) { return QPixmap::fromImage(pending_.at(slot).get()); }

}  // namespace velmirun
