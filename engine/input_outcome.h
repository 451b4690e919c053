#pragma once

namespace velmirun {

// What the window must do after an input rule has written the run state.
enum class InputOutcome {
  handled,             // nothing more: the loop picks the change up at its next pass
  quit,                // carry out the quit action
  floatingPointError,  // the speed product was not a finite single-precision value
};

}  // namespace velmirun
