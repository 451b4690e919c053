#pragma once

#include <string>

#include "engine/run_state.h"
#include "tests/fuzz/reference_model.h"

namespace velmirun::fuzz {

// True when every field holds the same value; floats are compared bit for bit, so that
// a stored not-a-number equals itself and 0 differs from -0.
bool sameRunState(const RunState& a, const RunState& b);

// The fields of the engine's state that differ from the model, as text; empty when none.
std::string differencesFromModel(const RunState& state, const ReferenceModel& model);

// All fields on one line, for failure reports.
std::string describe(const RunState& state);

}  // namespace velmirun::fuzz
