#pragma once

// The principle in words with the model's numbers, for every place that states it: the
// valve leaves and meets its seat at the same cam angles at every lift setting, while the
// span it stays above a working lift shrinks with the lift and the peak moves.

#include <QString>

#include "model/valve_timing.h"

namespace velmirun::tool {

// A few sentences: the timing at the seat, the spans above 1 mm and 0.1 mm at the lowest and
// highest settings (or that a setting never gets there), and how far the peak moves.
QString timingPrinciple(const mechanism::TimingChange& change);

}  // namespace velmirun::tool
