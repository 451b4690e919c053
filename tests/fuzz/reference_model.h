#pragma once

#include <cstdint>
#include <span>

#include "engine/input_outcome.h"
#include "engine/run_state.h"

namespace velmirun::fuzz {

// Which run flags a row of the per-pass transition table applies to. "A flag set" means
// exactly one of the two flags is 1; both at once is never a valid situation.
enum class FlagCondition {
  any,           // flags clear or one of them set
  clear,         // reverse-run and forward-run flag both 0
  oneSet,        // exactly one of the two flags is 1
  reverseClear,  // reverse-run flag 0 (forward run, with or without the forward-run flag)
  reverseSet,    // reverse-run flag 1, forward-run flag 0
};

// One row of the per-pass transition table: the situation at the start of a pass, how
// far the phase moves in that pass, and the situation it leaves.
struct TransitionRow {
  const char* situation;  // the row's name, for failure reports
  int command;            // the command code at the start of the pass
  FlagCondition flags;    // the run flags this row applies to
  int phaseChange;        // change of the phase over the pass, in steps (modulo 18)
  bool setsSituation;     // false: command and flags stay as they were
  int commandAfter;       // command code after the pass, when setsSituation
  int reverseRunAfter;    // reverse-run flag after the pass, when setsSituation
  int forwardRunAfter;    // forward-run flag after the pass, when setsSituation
};

// The whole table, one row per situation the loop can meet.
std::span<const TransitionRow> transitionTable();

// True when `row` applies to a pass that starts with `command` and the given run flags.
bool rowFits(const TransitionRow& row, int command, int reverseRun, int forwardRun);

// The row for a pass that starts with command `command` and the given run flags, or null
// when no row fits: the run state is then in a situation the loop must never meet.
const TransitionRow* findTransition(int command, int reverseRun, int forwardRun);

// True when the speed-mode pointer rule must report the floating-point error for (x, y):
// the processor flags the product as invalid, divided by zero or overflowed, or the
// stored single-precision count is not a finite number.
bool speedProductIsFloatingPointError(float x, float y);

// The pause count the speed-mode pointer rule sets for (x, y).
float speedModePauseCount(float x, float y);

// A model of the run state built from the program's documented behaviour (the per-pass
// transition table, the key table and the two mouse modes), independent of the engine's
// step-by-step rules. The fuzz test runs it next to the engine and compares after every
// event and every pass.
class ReferenceModel {
public:
  // The initialisation between loading and the first pass.
  void startLoop();

  // One pass of the loop by the transition table. Returns the row used, or null (and
  // changes nothing) when no row fits.
  const TransitionRow* pass();

  InputOutcome keyPress(std::int16_t charCode);
  InputOutcome pointerMove(float x, float y);
  void click();
  InputOutcome doubleClick();

  // The frame slot of the current lift level and phase.
  int frameSlot() const { return 18 * liftLevel + phase; }

  int phase = 0;                           // phase shown, 0..17
  int command = 0;                         // command code
  int reverseRun = 0;                      // reverse-run flag
  int forwardRun = 0;                      // forward-run flag
  int liftLevel = 0;                       // lift level, 0..2
  bool scrubbing = false;                  // true in scrub mode, false in speed mode
  float lastScrubY = 0.0f;                 // Y of the latest scrub-mode move
  int savedCommand = 0;                    // command set aside when scrub mode began
  int savedForwardRun = 0;                 // forward-run flag set aside then
  int savedReverseRun = 0;                 // reverse-run flag set aside then
  PauseCount pauseCount{std::int32_t{0}};  // pause count
};

}  // namespace velmirun::fuzz
