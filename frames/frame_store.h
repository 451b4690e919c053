#pragma once

#include <QImage>
#include <QPixmap>

#include <array>
#include <future>

#include "frames/frame_slots.h"

namespace velmirun {

// The 54 pictures of the mechanism. Slot 0 is drawn at construction, so the window can
// show it at once; the other 53 are drawn in the background on all cores.
class FrameStore {
public:
  // Pictures are drawn at `devicePixelRatio` with a logical size of 512 × 384.
  explicit FrameStore(qreal devicePixelRatio = 1.0);
  ~FrameStore();

  FrameStore(const FrameStore&) = delete;
  FrameStore& operator=(const FrameStore&) = delete;

  // The picture of `slot`, waiting for it if it is still being drawn. GUI thread only.
  QPixmap take(int slot);

private:
  std::array<std::future<QImage>, kFrameSlots> pending_;
};

}  // namespace velmirun
