// The reference model is the yardstick of the fuzz run, so its transition table is
// checked here: complete, without overlaps, and right on a few known runs.

#include "tests/fuzz/reference_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmirun::fuzz {
namespace {

TEST(TransitionTable, HasExactlyOneRowForEveryValidSituation) {
  const int commands[] = {-2, -1, 0, 1, 2, 3};
  const int flagPairs[][2] = {{0, 0}, {1, 0}, {0, 1}};  // (reverse, forward)
  for (const int command : commands) {
    for (const auto& flags : flagPairs) {
      int matches = 0;
      for (const auto& row : transitionTable()) matches += rowFits(row, command, flags[0], flags[1]) ? 1 : 0;
      // "hold" with a run flag set is the one situation the loop never meets.
      const bool reachable = !(command == 0 && (flags[0] == 1 || flags[1] == 1));
      EXPECT_EQ(matches, reachable ? 1 : 0)
          << "command " << command << ", reverse run " << flags[0] << ", forward run " << flags[1];
    }
  }
}

TEST(TransitionTable, HasNoRowForBothFlagsOrUnknownCodes) {
  EXPECT_EQ(findTransition(1, 1, 1), nullptr);
  EXPECT_EQ(findTransition(-2, 1, 1), nullptr);
  EXPECT_EQ(findTransition(4, 0, 0), nullptr);
  EXPECT_EQ(findTransition(-3, 0, 0), nullptr);
}

struct KnownRun {
  const char* name;
  int phase;       // phase shown before the request
  int command;     // command at the start of the first pass
  int reverseRun;  // run flags at the start of the first pass
  int forwardRun;
  std::vector<int> shown;  // phases the following passes show
};

void PrintTo(const KnownRun& c, std::ostream* out) { *out << c.name; }

class ModelRuns : public testing::TestWithParam<KnownRun> {};

TEST_P(ModelRuns, ShowTheKnownPhases) {
  const KnownRun& run = GetParam();
  ReferenceModel model;
  model.phase = run.phase;
  model.command = run.command;
  model.reverseRun = run.reverseRun;
  model.forwardRun = run.forwardRun;
  std::vector<int> shown;
  for (std::size_t i = 0; i < run.shown.size(); ++i) {
    ASSERT_NE(model.pass(), nullptr);
    shown.push_back(model.phase);
  }
  EXPECT_EQ(shown, run.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelRuns,
    testing::Values(KnownRun{"start_up_run_wraps", 16, 1, 0, 0, {17, 0, 1}},
                    KnownRun{"reverse_request_from_hold", 5, -1, 0, 0, {3, 2, 1, 0, 17, 16}},
                    KnownRun{"forward_request_from_hold", 5, 3, 0, 0, {7, 8, 9}},
                    KnownRun{"reverse_request_at_phase_one", 1, -1, 0, 0, {17}},
                    KnownRun{"reverse_request_at_phase_zero", 0, -1, 0, 0, {16}},
                    KnownRun{"step_back_at_phase_zero", 0, -2, 0, 0, {17, 17}},
                    KnownRun{"step_forward_at_phase_seventeen", 17, 2, 0, 0, {0, 0}},
                    KnownRun{"step_during_forward_run_freezes", 9, 2, 0, 1, {9, 9}},
                    KnownRun{"step_back_during_reverse_run_freezes", 9, -2, 1, 0, {9, 9}},
                    KnownRun{"step_forward_during_start_up_run", 9, 2, 0, 0, {10, 10}},
                    KnownRun{"step_back_during_start_up_run", 9, -2, 0, 0, {8, 8}},
                    KnownRun{"forward_request_during_reverse_run", 9, 3, 1, 0, {11, 12}},
                    KnownRun{"reverse_request_during_reverse_run", 9, -1, 1, 0, {7, 6}}),
    [](const testing::TestParamInfo<KnownRun>& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace velmirun::fuzz
