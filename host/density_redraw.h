#pragma once

#include <QtGlobal>

#include <memory>

#include "frames/frame_store.h"

namespace velmirun {

// Draws the pictures again when the window's pixel ratio changes (the window moved to a
// screen of another density, or the screen's scale changed). The new set is drawn by the
// store's workers in the background, so the frame loop goes on showing the old pictures,
// scaled, until every new one is ready.
class DensityRedraw {
public:
  // Called once per pump with the window's ratio and the store in use. Returns a store
  // drawn at `windowRatio` once all its pictures are ready, to take the place of
  // `current`; null until then, and while the two ratios agree.
  std::unique_ptr<FrameStore> poll(qreal windowRatio, const FrameStore& current);

  // A redraw is under way.
  bool pending() const { return pending_ != nullptr; }

private:
  std::unique_ptr<FrameStore> pending_;  // the set being drawn at the new ratio
};

}  // namespace velmirun
