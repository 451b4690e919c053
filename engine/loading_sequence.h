#pragma once

#include "engine/run_time_error.h"
#include "model/frame_slots.h"

namespace velmirun {

// Fills the frame table in slot order and puts slot 0 on show before anything else.
// Events are pumped once after each of slots 1 to kFrameSlots - 1, so the window paints and input is
// handled while the rest arrive; no pump comes between taking slot 0 and showing it.
// `Host` provides `void takeFrame(int slot)`, `bool showFrame(int slot)` and
// `void pumpEvents()`.
template <class Host>
void runLoadingSequence(Host& host) {
  host.takeFrame(0);
  if (!host.showFrame(0)) throw RunTimeError::invalidPicture();
  for (int slot = 1; slot < kFrameSlots; ++slot) {
    host.takeFrame(slot);
    host.pumpEvents();
  }
}

}  // namespace velmirun
