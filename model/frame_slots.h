#pragma once

// Frame slot numbering: kFrameSlots pictures, kLiftLevels lift levels of kPhaseSteps phase
// steps. Slot = kPhaseSteps × lift level + phase.

namespace velmirun {

inline constexpr int kLiftLevels = 3;                          // lift levels 0 (smallest lift) .. 2 (largest)
inline constexpr int kPhaseSteps = 18;                         // phase steps in one cam revolution, 20° each
inline constexpr int kFrameSlots = kLiftLevels * kPhaseSteps;  // pictures in the set

// The slot that shows phase `phase` of lift level `level`, in `Int` arithmetic (a wider type
// keeps a run state's out-of-range values from overflowing before they are checked).
template <class Int = int>
constexpr Int frameSlot(Int level, Int phase) {
  return Int(kPhaseSteps) * level + phase;
}

// The lift level a slot shows.
constexpr int liftLevelOf(int slot) { return slot / kPhaseSteps; }

// The phase a slot shows.
constexpr int phaseOf(int slot) { return slot % kPhaseSteps; }

}  // namespace velmirun
