#include "engine/frame_loop.h"

#include <cstdint>

#include "model/frame_slots.h"

namespace velmirun {

void initialiseRunState(RunState& s) {
  s.n = command::run;
  s.k = kStartupPauseCount;
  s.hl = kStartupLiftLevel;
}

void applyStepRules(RunState& s) {
  // Backward steps add 17 rather than subtract 1, so no remainder is ever taken of a
  // negative number.
  if (s.n == command::reverseRunRequest) {
    s.l = (s.l + 17) % kPhaseSteps;
    s.mm = 0;
    s.m = 1;
    s.n = command::run;
  }
  if (s.n == command::forwardRunRequest) {
    s.l = (s.l + 1) % kPhaseSteps;
    s.m = 0;
    s.mm = 1;
    s.n = command::run;
  }
  if (s.n == command::stepBackRequest) {
    // A run flag that is set cancels the step: the picture freezes on the phase shown.
    s.l = (s.l + 17 + s.m + s.mm) % kPhaseSteps;
    s.mm = 0;
    s.m = 0;
    s.n = command::hold;
  }
  if (s.n == command::stepForwardRequest) {
    s.l = (s.l + 1 - s.m - s.mm) % kPhaseSteps;
    s.mm = 0;
    s.m = 0;
    s.n = command::hold;
  }
  if (s.n != command::hold && s.m == 0) s.l = (s.l + s.n) % kPhaseSteps;  // run rule
  if (s.m == 1) s.l = (s.l + 17) % kPhaseSteps;                           // reverse rule
}

int checkedFrameSlot(const RunState& s) {
  const auto slot = static_cast<std::int32_t>(static_cast<std::int64_t>(kPhaseSteps) * s.hl + s.l);
  // One unsigned comparison turns a negative slot away as well.
  if (static_cast<std::uint32_t>(slot) >= static_cast<std::uint32_t>(kFrameSlots))
    throw RunTimeError::subscriptOutOfRange();
  return slot;
}

}  // namespace velmirun
