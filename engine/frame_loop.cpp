#include "engine/frame_loop.h"

#include <cstdint>

#include "model/frame_slots.h"

namespace velmirun {

void initialiseRunState(RunState& s) {
  s.command = command::run;
  s.pauseCount = kStartupPauseCount;
  s.liftLevel = kStartupLiftLevel;
}

void applyStepRules(RunState& s) {
  // Backward steps add kPhaseSteps - 1 rather than subtract 1, so no remainder is ever
  // taken of a negative number.
  constexpr int back = kPhaseSteps - 1;
  if (s.command == command::reverseRunRequest) {
    s.phase = (s.phase + back) % kPhaseSteps;
    s.forwardRun = 0;
    s.reverseRun = 1;
    s.command = command::run;
  }
  if (s.command == command::forwardRunRequest) {
    s.phase = (s.phase + 1) % kPhaseSteps;
    s.reverseRun = 0;
    s.forwardRun = 1;
    s.command = command::run;
  }
  if (s.command == command::stepBackRequest) {
    // A run flag that is set cancels the step: the picture freezes on the phase shown.
    s.phase = (s.phase + back + s.reverseRun + s.forwardRun) % kPhaseSteps;
    s.forwardRun = 0;
    s.reverseRun = 0;
    s.command = command::hold;
  }
  if (s.command == command::stepForwardRequest) {
    s.phase = (s.phase + 1 - s.reverseRun - s.forwardRun) % kPhaseSteps;
    s.forwardRun = 0;
    s.reverseRun = 0;
    s.command = command::hold;
  }
  if (s.command != command::hold && s.reverseRun == 0)
    s.phase = (s.phase + s.command) % kPhaseSteps;                // run rule
  if (s.reverseRun == 1) s.phase = (s.phase + back) % kPhaseSteps;  // reverse rule
}

int checkedFrameSlot(const RunState& s) {
  const auto slot = static_cast<std::int32_t>(frameSlot<std::int64_t>(s.liftLevel, s.phase));
  // One unsigned comparison turns a negative slot away as well.
  if (static_cast<std::uint32_t>(slot) >= static_cast<std::uint32_t>(kFrameSlots))
    throw RunTimeError::subscriptOutOfRange();
  return slot;
}

}  // namespace velmirun
