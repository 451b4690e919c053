#pragma once

#include <vector>

#include "tests/fuzz/input_events.h"

namespace velmirun::fuzz {

// Supplies the events delivered in each event pump, and decides what happens when an
// event ends the program.
class BurstSource {
public:
  virtual ~BurstSource() = default;

  // Replaces `burst` with the events of the next pump (possibly none). False when the
  // source has run dry.
  virtual bool nextBurst(std::vector<InputEvent>& burst) = 0;

  // Called when an event ended the program (quit or floating-point error). True: a new
  // program starts from scratch; false: the run carries on with the state the ending
  // event left untouched, as if it had not come.
  virtual bool startsNewProgram() = 0;
};

}  // namespace velmirun::fuzz
