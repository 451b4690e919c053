#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "frames/frame.h"
#include "model/frame_slots.h"
#include "frames/tile_pool.h"

namespace velmirun {

// The kFrameSlots pictures of the mechanism, their tiles shared in one TilePool. Slot 0 is drawn
// at construction, so the window can show it at once, unless asked to draw everything in
// the background; the other slots are drawn by one worker per core, in slot order.
class FrameStore {
public:
  // Whether the constructor draws slot 0 itself or leaves it to the workers.
  enum class FirstPicture { drawnNow, drawnInBackground };

  // Pictures are drawn at `devicePixelRatio` with the logical size kFrameWidth × kFrameHeight.
  explicit FrameStore(qreal devicePixelRatio = 1.0, FirstPicture first = FirstPicture::drawnNow);
  // Stops the workers after the pictures they are drawing and waits for them.
  ~FrameStore();

  FrameStore(const FrameStore&) = delete;
  FrameStore& operator=(const FrameStore&) = delete;

  // The picture of `slot`, waiting only for that one if it is still being drawn.
  // GUI thread only. Throws std::out_of_range for a slot outside 0 .. kFrameSlots - 1.
  Frame take(int slot);

  // The ratio every picture is drawn at.
  qreal devicePixelRatio() const { return devicePixelRatio_; }
  // True once every slot is drawn (or has failed): take() no longer waits.
  bool allDrawn() const { return slotsDone_.load() == kFrameSlots; }
  // How many background workers draw the pictures.
  int workerCount() const { return static_cast<int>(workers_.size()); }
  // The tiles of all pictures drawn so far.
  const TilePool& tiles() const { return *tiles_; }

private:
  void drawRemainingSlots();
  void finishSlot(int slot, Frame picture, std::exception_ptr failure);

  // One picture and how far it has got.
  struct Slot {
    Frame picture;               // the finished picture
    std::exception_ptr failure;  // what stopped it from being drawn, if anything
    bool done = false;           // picture or failure is set
  };

  const qreal devicePixelRatio_;         // ratio every picture is drawn at
  std::shared_ptr<TilePool> tiles_;      // the pixels of all the pictures
  std::array<Slot, kFrameSlots> slots_;  // guarded by mutex_ until done
  std::mutex mutex_;
  std::condition_variable slotDone_;   // signalled whenever a slot is done
  std::atomic<int> nextSlot_{0};       // next slot a worker takes
  std::atomic<int> slotsDone_{0};      // slots done so far
  std::atomic<bool> stopping_{false};  // set by the destructor
  std::vector<std::thread> workers_;
};

}  // namespace velmirun
