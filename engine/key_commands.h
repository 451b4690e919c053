#pragma once

#include <cstdint>

#include "engine/input_outcome.h"
#include "engine/run_state.h"

namespace velmirun {

// Character code of the Esc key.
inline constexpr std::int16_t kEscapeCode = 27;

// Applies one typed character to the run state: the motion keys write the command,
// the space bar advances the lift level, Esc asks for the quit action, and every other
// character changes nothing.
InputOutcome applyKeyPress(RunState& s, std::int16_t charCode);

}  // namespace velmirun
