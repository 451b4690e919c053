#pragma once

#include <QImage>
#include <QPixmap>

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "frames/frame_slots.h"
#include "frames/picture_block.h"

namespace velmirun {

// The 54 pictures of the mechanism. Slot 0 is drawn at construction, so the window can
// show it at once; the other 53 are drawn in the background by one worker per core,
// which take the slots in order.
class FrameStore {
public:
  // Pictures are drawn at `devicePixelRatio` with a logical size of 512 × 384.
  explicit FrameStore(qreal devicePixelRatio = 1.0);
  // Stops the workers after the pictures they are drawing and waits for them.
  ~FrameStore();

  FrameStore(const FrameStore&) = delete;
  FrameStore& operator=(const FrameStore&) = delete;

  // The picture of `slot`, waiting only for that one if it is still being drawn.
  // GUI thread only. Throws std::out_of_range for a slot outside 0..53.
  QPixmap take(int slot);

  // How many background workers draw the pictures.
  int workerCount() const { return static_cast<int>(workers_.size()); }

private:
  void drawRemainingSlots();

  // One picture and how far it has got.
  struct Slot {
    QImage image;                 // the finished picture
    std::exception_ptr failure;   // what stopped it from being drawn, if anything
    bool done = false;            // image or failure is set
  };

  const qreal devicePixelRatio_;         // ratio every picture is drawn at
  std::shared_ptr<PictureBlock> memory_; // one block holding all 54 pictures
  std::array<Slot, kFrameSlots> slots_;  // guarded by mutex_ until done
  std::mutex mutex_;
  std::condition_variable slotDone_;     // signalled whenever a slot is done
  std::atomic<int> nextSlot_{1};         // next slot a worker takes
  std::atomic<bool> stopping_{false};    // set by the destructor
  std::vector<std::thread> workers_;
};

}  // namespace velmirun
