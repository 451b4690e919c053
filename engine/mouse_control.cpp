#include "engine/mouse_control.h"

#include <cmath>

namespace velmirun {

namespace {

// The smallest magnitude that rounds to infinity in single precision: the largest float
// plus half a unit in its last place.
constexpr double kSingleOverflowThreshold = 0x1.ffffffp+127;

}  // namespace

InputOutcome applyPointerMove(RunState& s, float x, float y) {
  if (s.nm == mouse_mode::speed) {
    // X × 70 first, then × Y, in double; kept in single precision with its fraction.
    const double product = static_cast<double>(x) * static_cast<double>(kSpeedFactor) * y;
    // A product that is not a number, or one that would round to infinity in single
    // precision, is the floating-point error; a bad count must never reach the pause.
    if (!(std::fabs(product) < kSingleOverflowThreshold)) return InputOutcome::floatingPointError;
    s.k = static_cast<float>(product);
    return InputOutcome::handled;
  }
  s.k = kScrubPauseCount;
  s.n = y >= s.yyy ? command::stepForwardRequest : command::stepBackRequest;
  s.yyy = y;
  return InputOutcome::handled;
}

void applyClick(RunState& s) {
  if (s.nm == mouse_mode::speed) {
    s.n1 = s.n;
    s.mm1 = s.mm;
    s.m1 = s.m;
  }
  s.nm = (s.nm + 1) % 2;
  if (s.nm == mouse_mode::speed) {
    s.n = s.n1;
    s.mm = s.mm1;
    s.m = s.m1;
  }
}

InputOutcome applyDoubleClick(RunState&) { return InputOutcome::quit; }

}  // namespace velmirun
