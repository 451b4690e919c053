#include "engine/key_commands.h"

#include "model/frame_slots.h"

namespace velmirun {

InputOutcome applyKeyPress(RunState& s, std::int16_t charCode) {
  if (charCode == kEscapeCode) return InputOutcome::quit;
  switch (charCode) {
    case '-':
      s.n = command::reverseRunRequest;
      break;
    case '+':
    case ',':
      s.n = command::forwardRunRequest;
      break;
    case '/':
      s.n = command::stepBackRequest;
      break;
    case '*':
    case '.':
      s.n = command::stepForwardRequest;
      break;
    case ' ':
      s.hl = (s.hl + 1) % kLiftLevels;
      break;
    default:
      break;
  }
  return InputOutcome::handled;
}

}  // namespace velmirun
