#pragma once

// Frame slot numbering: 54 pictures, three lift levels of eighteen phase steps.
// Slot = 18 × lift level + phase.

namespace velmirun {

inline constexpr int kLiftLevels = 3;                          // lift levels 0 (smallest lift) .. 2 (largest)
inline constexpr int kPhaseSteps = 18;                         // phase steps in one cam revolution, 20° each
inline constexpr int kFrameSlots = kLiftLevels * kPhaseSteps;  // pictures in the set

// The slot that shows phase `phase` of lift level `level`.
constexpr int frameSlot(int level, int phase) { return kPhaseSteps * level + phase; }

// The lift level a slot shows.
constexpr int liftLevelOf(int slot) { return slot / kPhaseSteps; }

// The phase a slot shows.
constexpr int phaseOf(int slot) { return slot % kPhaseSteps; }

}  // namespace velmirun
