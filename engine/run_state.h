#pragma once

#include <cstdint>
#include <variant>

namespace velmirun {

// The pause count: either a whole number (from the start-up value or scrub mode) or a
// single-precision value (from the pointer's position in speed mode).
using PauseCount = std::variant<std::int32_t, float>;

// Command codes held in RunState::command.
namespace command {
inline constexpr int hold = 0;                // leave the phase as it is
inline constexpr int run = 1;                 // move one phase step per pass
inline constexpr int reverseRunRequest = -1;  // two steps back now, then run backward
inline constexpr int forwardRunRequest = 3;   // two steps forward now, then run forward
inline constexpr int stepBackRequest = -2;    // one step back (net of run flags), then hold
inline constexpr int stepForwardRequest = 2;  // one step forward (net of run flags), then hold
}  // namespace command

// Mouse modes held in RunState::mouseMode.
namespace mouse_mode {
inline constexpr int speed = 0;  // the pointer's position sets the pause count
inline constexpr int scrub = 1;  // pointer moves step the motion by hand
}  // namespace mouse_mode

// Everything the loop and the input handlers share. Every value starts at 0, which is how
// the program treats a value that has not been set yet. Each comment gives the field's
// historic short name first.
struct RunState {
  PauseCount pauseCount{std::int32_t{0}};  // `k`: the pause counts from 0 up to this
  int phase = 0;                           // `l`: phase shown, 0 .. kPhaseSteps - 1
  int reverseRun = 0;                      // `m`: reverse-run flag, 0 or 1
  int forwardRun = 0;                      // `mm`: forward-run flag, 0 or 1 (set by a forward-run request)
  int command = command::hold;             // `n`: command code, one of command::*
  int mouseMode = mouse_mode::speed;       // `nm`: mouse mode, one of mouse_mode::*
  float lastScrubY = 0.0f;                 // `yyy`: pointer Y of the latest move in scrub mode
  int savedCommand = 0;                    // `n1`: the command set aside when scrub mode began
  int savedForwardRun = 0;                 // `mm1`: the forward-run flag set aside then
  int savedReverseRun = 0;                 // `m1`: the reverse-run flag set aside then
  int liftLevel = 0;                       // `hl`: lift level 0..2
};

}  // namespace velmirun
