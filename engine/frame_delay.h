#pragma once

#include <cstdint>
#include <utility>

#include "engine/run_state.h"

namespace velmirun {

// Multiply-adds in one count step. Chosen so that one step costs about 70 ns on the
// reference machine (two cores, 2.x GHz), which makes the start-up pause of 1,000,001
// steps last about 70 ms, i.e. roughly 14 frames a second.
inline constexpr int kCountStepWork = 61;

// What one count step costs on the reference machine, as bench_pause measures it. The web
// page that the exporter writes waits this long per count step, so that it keeps the
// player's pace there.
inline constexpr double kCountStepNanoseconds = 73.0;

// How many count steps a pause for `pauseCount` takes: the counter runs from 0 for as long
// as it is not greater than the count, so its whole part plus one from 0 up, and none below 0.
std::int64_t countStepsFor(const PauseCount& pauseCount);

// One count step: a fixed chain of dependent arithmetic the optimiser may not remove.
void countStep();

// Counts from 0 up to pauseCount, taking every whole number exactly, with one count step each.
void countUpTo(const PauseCount& pauseCount);

// The pause at the end of every pass: takes the pause count once, counts, then pumps events once.
template <class Pump>
void frameDelay(PauseCount pauseCount, Pump&& pumpEvents) {
  countUpTo(pauseCount);
  std::forward<Pump>(pumpEvents)();
}

}  // namespace velmirun
