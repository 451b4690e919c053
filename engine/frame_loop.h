#pragma once

#include "engine/frame_delay.h"
#include "engine/run_state.h"
#include "engine/run_time_error.h"

namespace velmirun {

// Pause count set at start-up: about 14 frames a second on the reference machine.
inline constexpr std::int32_t kStartupPauseCount = 1'000'000;

// Lift level the animation starts at.
inline constexpr int kStartupLiftLevel = 2;

// Sets the run state the loop starts from: a run at the start-up pace and the largest lift.
// The phase and the run flags are left as they are.
void initialiseRunState(RunState& s);

// Applies the command and run rules of one pass to the phase and the flags.
void applyStepRules(RunState& s);

// The slot that shows the current lift level and phase; throws the subscript-out-of-range
// error for anything outside the picture set.
int checkedFrameSlot(const RunState& s);

// One pass of the frame loop: step rules, show the frame, pause, pump events once.
// `Host` provides `bool showFrame(int slot)` (false when the picture box refuses the
// picture) and `void pumpEvents()`.
template <class Host>
void runPass(RunState& s, Host& host) {
  applyStepRules(s);
  const int slot = checkedFrameSlot(s);
  if (!host.showFrame(slot)) throw RunTimeError::invalidPicture();
  frameDelay(s.pauseCount, [&host] { host.pumpEvents(); });
}

// The endless frame loop. It only ends by an exception (a run-time error) or by the host
// ending the process from inside its pump.
template <class Host>
[[noreturn]] void runFrameLoop(RunState& s, Host& host) {
  for (;;) runPass(s, host);
}

}  // namespace velmirun
