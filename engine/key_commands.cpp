/*
 * Turns one typed character into writes to the run state, which the frame loop acts on at its next
 * pass; only Esc yields a quit outcome.
 */
#include "engine/key_commands.h"

#include "model/frame_slots.h"

namespace velmirun {

InputOutcome applyKeyPress(RunState& s, std::int16_t charCode) {
  // Esc is checked before the switch and returns without touching the state.
  if (charCode == kEscapeCode) return InputOutcome::quit;
  switch (charCode) {
    case '-':
      s.command = command::reverseRunRequest;
      break;
    case '+':
    case ',':
      s.command = command::forwardRunRequest;
      break;
    case '/':
      s.command = command::stepBackRequest;
      break;
    case '*':
    case '.':
      s.command = command::stepForwardRequest;
      break;
    case ' ':
      // The space bar cycles the lift level, wrapping from kLiftLevels − 1 back to 0.
      s.liftLevel = (s.liftLevel + 1) % kLiftLevels;
      break;
    default:
      break;
  }
  return InputOutcome::handled;
}

}  // namespace velmirun
