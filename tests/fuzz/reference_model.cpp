/*
 * Implements the reference model from three tables and two pointer modes: pass() looks up the
 * single transition row for the current command and run flags, moves the phase modulo 18 and, when
 * the row says so, replaces command and flags. keyPress, pointerMove and click only change the
 * command, flags, lift level, pause count and saved values, which the next pass then reads.
 * startLoop sets command 1, so the first pass after it takes the forward-run row rather than hold.
 */
#include "tests/fuzz/reference_model.h"

#include <cfenv>
#include <cmath>

namespace velmirun::fuzz {

namespace {

// Every phase update wraps by this count, keeping phase in 0..17.
constexpr int kPhases = 18;  // phase steps in one cam revolution

// The per-pass transitions: (situation at the start, command) -> phase change, situation after.
constexpr TransitionRow kTransitions[] = {
    {"forward run", 1, FlagCondition::reverseClear, +1, false, 0, 0, 0},
    {"reverse run", 1, FlagCondition::reverseSet, -1, false, 0, 0, 0},
    {"hold", 0, FlagCondition::clear, 0, false, 0, 0, 0},
    {"reverse-run request", -1, FlagCondition::any, -2, true, 1, 1, 0},
    {"forward-run request", 3, FlagCondition::any, +2, true, 1, 0, 1},
    {"step back, flags clear", -2, FlagCondition::clear, -1, true, 0, 0, 0},
    {"step back, a flag set", -2, FlagCondition::oneSet, 0, true, 0, 0, 0},
    {"step forward, flags clear", 2, FlagCondition::clear, +1, true, 0, 0, 0},
    {"step forward, a flag set", 2, FlagCondition::oneSet, 0, true, 0, 0, 0},
};

// Both flags set, or any value other than 0 or 1, fits no condition, so findTransition returns
// null there. For example, reverse 1 and forward 0 fits any, oneSet and reverseSet, but not clear
// or reverseClear.
bool flagsFit(FlagCondition condition, int reverseRun, int forwardRun) {
  const bool clear = reverseRun == 0 && forwardRun == 0;
  const bool onlyReverse = reverseRun == 1 && forwardRun == 0;
  const bool onlyForward = reverseRun == 0 && forwardRun == 1;
  switch (condition) {
    case FlagCondition::any:
      return clear || onlyReverse || onlyForward;
    case FlagCondition::clear:
      return clear;
    case FlagCondition::oneSet:
      return onlyReverse || onlyForward;
    case FlagCondition::reverseClear:
      return clear || onlyForward;
    case FlagCondition::reverseSet:
      return onlyReverse;
  }
  // Reached only for a value outside the listed enumerators.
  return false;
}

// What a key does to the run state.
enum class KeyEffect {
  quit,
  reverseRunRequest,
  forwardRunRequest,
  stepBackRequest,
  stepForwardRequest,
  nextLift
};

struct KeyRow {
  std::int16_t code;  // character code of the key
  KeyEffect effect;   // what it does
};

// The keys the program knows; every other character code does nothing.
constexpr KeyRow kKeys[] = {
    {27, KeyEffect::quit},
    {'-', KeyEffect::reverseRunRequest},
    {'+', KeyEffect::forwardRunRequest},
    {',', KeyEffect::forwardRunRequest},
    {'/', KeyEffect::stepBackRequest},
    {'*', KeyEffect::stepForwardRequest},
    {'.', KeyEffect::stepForwardRequest},
    {' ', KeyEffect::nextLift},
};

}  // namespace

// The span views a constant array, so it stays valid for the whole run.
std::span<const TransitionRow> transitionTable() { return kTransitions; }

bool rowFits(const TransitionRow& row, int command, int reverseRun, int forwardRun) {
  return row.command == command && flagsFit(row.flags, reverseRun, forwardRun);
}

// Linear scan of the nine rows that returns the first fit; the table test expects at most one row
// to fit any situation.
const TransitionRow* findTransition(int command, int reverseRun, int forwardRun) {
  for (const auto& row : kTransitions) {
    if (rowFits(row, command, reverseRun, forwardRun)) return &row;
  }
  return nullptr;
}

// The product is formed in double, where float inputs times 70 cannot overflow. So an overflow
// flag comes from the narrowing to float: 1e20 times 70 times 1e20 is 7e41, past the float
// maximum. A quiet NaN input may raise no flag, which is why the finiteness of the stored value is
// also checked.
bool speedProductIsFloatingPointError(float x, float y) {
  // Volatile keeps the arithmetic between clearing and reading the status flags.
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile double vx = x;
  volatile double vy = y;
  // Same order of multiplication as speedModePauseCount, so both round alike.
  volatile double product = vx * 70.0 * vy;
  volatile float stored = static_cast<float>(product);
  const bool flagged = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0;
  return flagged || !std::isfinite(stored);
}

// Callers use this only after the error check has passed, so the result is finite.
float speedModePauseCount(float x, float y) {
  return static_cast<float>(static_cast<double>(x) * 70.0 * static_cast<double>(y));
}

void ReferenceModel::startLoop() {
  command = 1;
  // Stores a whole count, not a single, in the pause-count variant.
  pauseCount = std::int32_t{1'000'000};
  liftLevel = 2;
}

const TransitionRow* ReferenceModel::pass() {
  const TransitionRow* row = findTransition(command, reverseRun, forwardRun);
  if (row == nullptr) return nullptr;
  // C++ % keeps the sign of the left side. At phase 0 with change -2: -2 % 18 is -2, plus 18 is
  // 16, and 16 % 18 is 16.
  phase = ((phase + row->phaseChange) % kPhases + kPhases) % kPhases;
  // Rows without setsSituation leave command and flags alone, so a run repeats on every pass.
  if (row->setsSituation) {
    command = row->commandAfter;
    reverseRun = row->reverseRunAfter;
    forwardRun = row->forwardRunAfter;
  }
  return row;
}

// Escape returns quit at once with nothing changed. Unknown codes change nothing and still return
// handled.
InputOutcome ReferenceModel::keyPress(std::int16_t charCode) {
  for (const auto& key : kKeys) {
    if (key.code != charCode) continue;
    switch (key.effect) {
      case KeyEffect::quit:
        return InputOutcome::quit;
      case KeyEffect::reverseRunRequest:
        command = -1;
        break;
      case KeyEffect::forwardRunRequest:
        command = 3;
        break;
      case KeyEffect::stepBackRequest:
        command = -2;
        break;
      case KeyEffect::stepForwardRequest:
        command = 2;
        break;
      case KeyEffect::nextLift:
        // Cycles 0, 1, 2, 0.
        liftLevel = (liftLevel + 1) % 3;
        break;
    }
  }
  return InputOutcome::handled;
}

// In speed mode the error check comes first, so pauseCount is untouched on an error. In scrub mode
// an equal Y steps forward, and a NaN Y compares false and steps back.
InputOutcome ReferenceModel::pointerMove(float x, float y) {
  if (!scrubbing) {
    if (speedProductIsFloatingPointError(x, y)) return InputOutcome::floatingPointError;
    pauseCount = speedModePauseCount(x, y);
    return InputOutcome::handled;
  }
  pauseCount = std::int32_t{80'000};
  command = y >= lastScrubY ? 2 : -2;
  lastScrubY = y;
  return InputOutcome::handled;
}

// Leaving scrub mode restores the saved command and flags, discarding the step commands that scrub
// moves set. lastScrubY is not reset on entry, so the first move is compared with the previous
// session's Y.
void ReferenceModel::click() {
  if (!scrubbing) {
    savedCommand = command;
    savedForwardRun = forwardRun;
    savedReverseRun = reverseRun;
    scrubbing = true;
  } else {
    scrubbing = false;
    command = savedCommand;
    forwardRun = savedForwardRun;
    reverseRun = savedReverseRun;
  }
}

// Always quit, with no state change.
InputOutcome ReferenceModel::doubleClick() { return InputOutcome::quit; }

}  // namespace velmirun::fuzz
