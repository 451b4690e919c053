// The per-pass rules: how one pass moves the phase and leaves the command and the flags.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/frame_loop.h"

namespace velmirun {
namespace {

// One row of the pass table: the four fields a pass reads and writes, before and after a single
// call to applyStepRules. Plain ints keep each row a line of bare numbers.
struct PassCase {
  const char* name;
  // Phase, reverse-run flag, forward-run flag and command at the start of the pass...
  int phase, reverseRun, forwardRun, command;
  // ...and after it.
  int expectPhase, expectReverseRun, expectForwardRun, expectCommand;
};

// Test output names the row.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// Each PassCase row becomes its own test, named after the row's name field by the lambda given to
// the instantiation.
class StepRules : public testing::TestWithParam<PassCase> {};

TEST_P(StepRules, OnePassMovesPhaseAndFlagsAsTabled) {
  const PassCase& c = GetParam();
  // Only the four tabled fields are set; lift level and pause count keep their defaults. For
  // example, ReverseRequestFrom0Gives16 starts at phase 0 with command -1 and must end at phase
  // 16, two steps back round the eighteen phases, with the reverse-run flag set and the command
  // turned to 1.
  RunState s;
  s.phase = c.phase;
  s.reverseRun = c.reverseRun;
  s.forwardRun = c.forwardRun;
  s.command = c.command;
  // Exactly one pass, since every row's expected values are the state after a single call.
  applyStepRules(s);
  EXPECT_EQ(s.phase, c.expectPhase);
  EXPECT_EQ(s.reverseRun, c.expectReverseRun);
  EXPECT_EQ(s.forwardRun, c.expectForwardRun);
  EXPECT_EQ(s.command, c.expectCommand);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, StepRules, testing::Values(
  // name; phase, reverse-run flag, forward-run flag, command before the pass; the same after it
  PassCase{"StartupRunAdvances",                  5, 0, 0, 1,    6, 0, 0, 1},
  PassCase{"StartupRunWrapsFrom17To0",           17, 0, 0, 1,    0, 0, 0, 1},
  PassCase{"ForwardRunWithFlagAdvances",          5, 0, 1, 1,    6, 0, 1, 1},
  PassCase{"ReverseRunGoesBack",                  5, 1, 0, 1,    4, 1, 0, 1},
  PassCase{"ReverseRunWrapsFrom0To17",            0, 1, 0, 1,   17, 1, 0, 1},
  PassCase{"HoldKeepsPhase",                      5, 0, 0, 0,    5, 0, 0, 0},
  PassCase{"ReverseRequestMovesTwoBack",          5, 0, 0, -1,   3, 1, 0, 1},
  PassCase{"ReverseRequestFrom1Gives17",          1, 0, 0, -1,  17, 1, 0, 1},
  PassCase{"ReverseRequestFrom0Gives16",          0, 0, 0, -1,  16, 1, 0, 1},
  PassCase{"ReverseRequestDuringReverseRun",      9, 1, 0, -1,   7, 1, 0, 1},
  PassCase{"ReverseRequestClearsForwardFlag",     9, 0, 1, -1,   7, 1, 0, 1},
  PassCase{"ForwardRequestMovesTwoOn",            5, 0, 0, 3,    7, 0, 1, 1},
  PassCase{"ForwardRequestFrom17Gives1",         17, 0, 0, 3,    1, 0, 1, 1},
  PassCase{"ForwardRequestDuringForwardRun",      9, 0, 1, 3,   11, 0, 1, 1},
  PassCase{"ForwardRequestDuringReverseRun",      9, 1, 0, 3,   11, 0, 1, 1},
  PassCase{"StepBackWhileHolding",                5, 0, 0, -2,   4, 0, 0, 0},
  PassCase{"StepBackWhileHoldingAt0Gives17",      0, 0, 0, -2,  17, 0, 0, 0},
  PassCase{"StepBackDuringStartupRun",            9, 0, 0, -2,   8, 0, 0, 0},
  PassCase{"StepBackFreezesForwardRun",           9, 0, 1, -2,   9, 0, 0, 0},
  PassCase{"StepBackFreezesReverseRun",           9, 1, 0, -2,   9, 0, 0, 0},
  PassCase{"StepForwardWhileHolding",             5, 0, 0, 2,    6, 0, 0, 0},
  PassCase{"StepForwardWhileHoldingAt17Gives0",  17, 0, 0, 2,    0, 0, 0, 0},
  PassCase{"StepForwardDuringStartupRun",         9, 0, 0, 2,   10, 0, 0, 0},
  PassCase{"StepForwardFreezesForwardRun",        9, 0, 1, 2,    9, 0, 0, 0},
  PassCase{"StepForwardFreezesReverseRun",        9, 1, 0, 2,    9, 0, 0, 0},
  PassCase{"StepForwardAtPhase0FreezesRun",       0, 1, 0, 2,    0, 0, 0, 0}),
  [](const testing::TestParamInfo<PassCase>& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST(FrameSlot, LevelTimesEighteenPlusPhase) {
  // One RunState serves all 54 pairs, with both fields set again on each turn. The last pair, lift
  // level 2 and phase 17, must give slot 18 × 2 + 17 = 53.
  RunState s;
  for (int liftLevel = 0; liftLevel < 3; ++liftLevel)
    for (int phase = 0; phase < 18; ++phase) {
      s.liftLevel = liftLevel;
      s.phase = phase;
      EXPECT_EQ(checkedFrameSlot(s), 18 * liftLevel + phase);
    }
}

TEST(FrameSlot, OutsideThePictureSetIsSubscriptOutOfRange) {
  struct Bad {
    int liftLevel, phase;
  };
  // Each of the first four pairs lies one step past an edge of lift levels 0 to 2 or phases 0 to
  // 17. With 1 << 30, eighteen times the level does not fit in a 32-bit int.
  for (const Bad b : {Bad{3, 0}, Bad{2, 18}, Bad{0, -1}, Bad{-1, 17}, Bad{1 << 30, 0}}) {
    RunState s;
    s.liftLevel = b.liftLevel;
    s.phase = b.phase;
    // The call must throw. Reaching ADD_FAILURE means the slot was accepted, and an exception of
    // any other type escapes the catch and fails the test.
    try {
      checkedFrameSlot(s);
      ADD_FAILURE() << "slot for lift level " << b.liftLevel << ", phase " << b.phase << " was accepted";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), RunTimeError::Code::subscriptOutOfRange);
    }
  }
}

TEST(Initialisation, StartsRunAtLargestLiftAndKeepsPhaseAndFlags) {
  RunState s;
  // Every field starts away from its default, so the checks show which fields initialisation
  // replaces and which it leaves alone. The pause count starts as the float alternative.
  s.phase = 7;
  s.reverseRun = 1;
  s.command = -2;
  s.liftLevel = 0;
  s.pauseCount = 5.5f;
  initialiseRunState(s);
  EXPECT_EQ(s.command, command::run);
  EXPECT_EQ(s.liftLevel, 2);
  // ASSERT stops the test before std::get, which would throw std::bad_variant_access if the pause
  // count still held the float alternative.
  ASSERT_TRUE(std::holds_alternative<std::int32_t>(s.pauseCount));
  EXPECT_EQ(std::get<std::int32_t>(s.pauseCount), 1'000'000);
  EXPECT_EQ(s.phase, 7);
  EXPECT_EQ(s.reverseRun, 1);
}

}  // namespace
}  // namespace velmirun
