#pragma once

#include <cstdint>

#include "engine/input_outcome.h"
#include "engine/run_state.h"

namespace velmirun {

// Speed factor of the pointer rule: pause count = X × kSpeedFactor × Y.
inline constexpr float kSpeedFactor = 70.0f;

// Pause count while scrubbing by hand.
inline constexpr std::int32_t kScrubPauseCount = 80'000;

// A pointer move at (x, y) in the picture box's scale. In speed mode it sets the pause
// count from the position; in scrub mode it requests one step, forward when the pointer
// went down or sideways, back when it went up. Reports a floating-point error, leaving the
// count as it was, when the speed product is not a finite single-precision value.
InputOutcome applyPointerMove(RunState& s, float x, float y);

// A click: enters scrub mode, setting the motion aside, or leaves it, putting it back.
void applyClick(RunState& s);

// A double-click: always the quit action.
InputOutcome applyDoubleClick(RunState& s);

}  // namespace velmirun
