/*
 * Keeps at most one background redraw, at the latest ratio the window reported, and hands it over
 * only when every picture is drawn.
 */
#include "host/density_redraw.h"

namespace velmirun {

std::unique_ptr<FrameStore> DensityRedraw::poll(qreal windowRatio, const FrameStore& current) {
  if (qFuzzyCompare(windowRatio, current.devicePixelRatio())) {
    pending_.reset();  // back where it was before the redraw finished
    return nullptr;
  }
  // A ratio change mid-redraw drops the half-drawn set and starts again.
  if (pending_ && !qFuzzyCompare(windowRatio, pending_->devicePixelRatio())) pending_.reset();
  if (!pending_)
    pending_ = std::make_unique<FrameStore>(windowRatio, FrameStore::FirstPicture::drawnInBackground);
  if (!pending_->allDrawn()) return nullptr;
  return std::move(pending_);
}

}  // namespace velmirun
