#include "engine/mouse_control.h"

#include <cmath>

namespace velmirun {

namespace {

// The smallest magnitude that rounds to infinity in single precision: the largest float
// plus half a unit in its last place.
constexpr double kSingleOverflowThreshold = 0x1.ffffffp+127;

}  // namespace

InputOutcome applyPointerMove(RunState& s, float x, float y) {
  if (s.mouseMode == mouse_mode::speed) {
    // X × kSpeedFactor first, then × Y, in double; kept in single precision with its fraction.
    const double product = static_cast<double>(x) * static_cast<double>(kSpeedFactor) * y;
    // A product that is not a number, or one that would round to infinity in single
    // precision, is the floating-point error; a bad count must never reach the pause.
    if (!(std::fabs(product) < kSingleOverflowThreshold)) return InputOutcome::floatingPointError;
    s.pauseCount = static_cast<float>(product);
    return InputOutcome::handled;
  }
  s.pauseCount = kScrubPauseCount;
  s.command = y >= s.lastScrubY ? command::stepForwardRequest : command::stepBackRequest;
  s.lastScrubY = y;
  return InputOutcome::handled;
}

void applyClick(RunState& s) {
  if (s.mouseMode == mouse_mode::speed) {
    s.savedCommand = s.command;
    s.savedForwardRun = s.forwardRun;
    s.savedReverseRun = s.reverseRun;
  }
  s.mouseMode = (s.mouseMode + 1) % 2;
  if (s.mouseMode == mouse_mode::speed) {
    s.command = s.savedCommand;
    s.forwardRun = s.savedForwardRun;
    s.reverseRun = s.savedReverseRun;
  }
}

InputOutcome applyDoubleClick(RunState&) { return InputOutcome::quit; }

}  // namespace velmirun
