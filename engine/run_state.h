#pragma once

#include <cstdint>
#include <variant>

namespace velmirun {

// The pause count: either a whole number (from the start-up value or scrub mode) or a
// single-precision value (from the pointer's position in speed mode).
using PauseCount = std::variant<std::int32_t, float>;

// Command codes held in `n`.
namespace command {
inline constexpr int hold = 0;                // leave the phase as it is
inline constexpr int run = 1;                 // move one phase step per pass
inline constexpr int reverseRunRequest = -1;  // two steps back now, then run backward
inline constexpr int forwardRunRequest = 3;   // two steps forward now, then run forward
inline constexpr int stepBackRequest = -2;    // one step back (net of run flags), then hold
inline constexpr int stepForwardRequest = 2;  // one step forward (net of run flags), then hold
}  // namespace command

// Mouse modes held in `nm`.
namespace mouse_mode {
inline constexpr int speed = 0;  // the pointer's position sets the pause count
inline constexpr int scrub = 1;  // pointer moves step the motion by hand
}  // namespace mouse_mode

// Everything the loop and the input handlers share. Every value starts at 0, which is how
// the program treats a value that has not been set yet.
struct RunState {
  PauseCount k{std::int32_t{0}};  // pause count: the pause counts from 0 up to k
  int l = 0;                      // phase shown: step 0..17 of the cam revolution
  int m = 0;                      // reverse-run flag, 0 or 1
  int mm = 0;                     // forward-run flag, 0 or 1 (set by a forward-run request)
  int n = command::hold;          // command code, one of command::*
  int nm = mouse_mode::speed;     // mouse mode, one of mouse_mode::*
  float yyy = 0.0f;               // pointer Y of the latest move in scrub mode
  int n1 = 0;                     // copy of n set aside when scrub mode began
  int mm1 = 0;                    // copy of mm set aside when scrub mode began
  int m1 = 0;                     // copy of m set aside when scrub mode began
  int hl = 0;                     // lift level 0..2
};

}  // namespace velmirun
