// The frame loop driven the way the window drives it: the loading pumps, the
// initialisation, then passes whose pumps deliver scripted keys, moves and clicks.

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <variant>
#include <vector>

#include "engine/frame_loop.h"
#include "engine/key_commands.h"
#include "engine/mouse_control.h"
#include "engine/loading_sequence.h"

namespace velmirun {
namespace {

struct Key {
  char c;
};
struct Move {
  float x, y;
};
struct Click {};
struct DoubleClick {};
using Event = std::variant<Key, Move, Click, DoubleClick>;
using Pump = std::vector<Event>;

// Thrown by the fake pump where the window would end the process.
struct QuitAction {};

// Hands each event of one pump to the matching engine call in order, so later events in the same
// pump see what earlier ones changed; a quit is turned into a QuitAction so that run can stop
// where the window would end the process.
void deliver(RunState& s, const Pump& events) {
  for (const Event& e : events) {
    InputOutcome outcome = InputOutcome::handled;
    if (const auto* key = std::get_if<Key>(&e)) outcome = applyKeyPress(s, key->c);
    if (const auto* move = std::get_if<Move>(&e)) outcome = applyPointerMove(s, move->x, move->y);
    // The click call's result is not taken, so the outcome stays handled for clicks.
    if (std::holds_alternative<Click>(e)) applyClick(s);
    if (std::holds_alternative<DoubleClick>(e)) outcome = applyDoubleClick(s);
    // On failure this assertion returns from deliver, so the rest of the pump's events are
    // skipped.
    ASSERT_NE(outcome, InputOutcome::floatingPointError);
    if (outcome == InputOutcome::quit) throw QuitAction{};
  }
}

// One table row: what is delivered while loading, what each pass's pump delivers, and which slots
// the passes must show.
struct Scenario {
  const char* name;
  Pump duringLoading;           // delivered in the first loading pump
  std::vector<Pump> afterPass;  // afterPass[i] is delivered in the pump that ends pass i
  std::vector<int> shownSlots;  // the slot each pass shows
  bool quits = false;           // a quit ends the run where the script says so
};

// Test output names the row.
void PrintTo(const Scenario& c, std::ostream* os) { *os << c.name; }

// Host handed to both runLoadingSequence and runPass; it records each shown slot and feeds the
// scenario's events from inside its pumps.
struct ScriptedHost {
  RunState& s;
  const Scenario& scenario;
  std::vector<int> shown;
  // Loading pumps counted only so that duringLoading goes to the first of them.
  int loadingPumps = 0;
  // Counts pumps made after looping starts; each pass pumps once, so this is also the index of the
  // pass whose pump is running.
  std::size_t passes = 0;
  // Set by run after initialisation, so it separates loading pumps from pass pumps.
  bool looping = false;

  // The loading sequence asks for every slot to be taken, but the scripts need no pictures, so
  // nothing is done.
  void takeFrame(int) {}
  bool showFrame(int slot) {
    shown.push_back(slot);
    // Returning true keeps both the loading sequence and runPass from raising invalidPicture.
    return true;
  }
  void pumpEvents() {
    if (!looping) {
      if (loadingPumps++ == 0) deliver(s, scenario.duringLoading);
      return;
    }
    // Passes beyond the end of afterPass get an empty pump; the counter still advances.
    if (passes < scenario.afterPass.size()) deliver(s, scenario.afterPass[passes]);
    ++passes;
  }
};

struct RunResult {
  std::vector<int> shown;  // slot 0 from the loading, then one slot per pass
  bool quit = false;
  // Owns the state the host and the loop work on, so the state after a quit is still returned.
  RunState state;
};

// Runs loading, initialisation and then passes until one slot per expected pass has been shown
// after the loading's slot 0; a QuitAction ends the run early. For EscEndsTheLoop, pass 0 shows 37
// and pumps nothing, pass 1 shows 38 and its pump delivers Esc, so shown is 0, 37, 38 and quit is
// set.
RunResult run(const Scenario& scenario) {
  RunResult result;
  RunState& s = result.state;
  // shown starts empty; the counters and looping start at their defaults.
  ScriptedHost host{s, scenario, {}};
  try {
    runLoadingSequence(host);
    initialiseRunState(s);
    // Must come after initialiseRunState so that it is not overwritten; a negative count makes
    // zero count steps.
    s.pauseCount = -1;  // no counting: the pause has tests of its own
    host.looping = true;
    while (host.shown.size() < scenario.shownSlots.size() + 1) runPass(s, host);
  } catch (const QuitAction&) {
    result.quit = true;
  }
  result.shown = host.shown;
  return result;
}

class FrameLoopScenario : public testing::TestWithParam<Scenario> {};

TEST_P(FrameLoopScenario, ShowsTheExpectedSlots) {
  const Scenario& sc = GetParam();
  const RunResult r = run(sc);
  // The loading sequence always shows slot 0 first, so it leads the expected list.
  std::vector<int> expected{0};
  expected.insert(expected.end(), sc.shownSlots.begin(), sc.shownSlots.end());
  EXPECT_EQ(r.shown, expected);
  EXPECT_EQ(r.quit, sc.quits);
}

// Esc is character code 27, which applyKeyPress answers with quit.
const Key plus{'+'}, minus{'-'}, star{'*'}, slash{'/'}, comma{','}, dot{'.'}, space{' '}, esc{27};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FrameLoopScenario, testing::Values(
  Scenario{"StartupRunFromSlot37WrapsWithinLevel2", {}, {},
           {37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 36, 37}},
  Scenario{"StarAsFirstKeyStepsOnceThenHolds", {}, {{star}}, {37, 38, 38, 38}},
  Scenario{"SlashAsFirstKeyStepsBackThenHolds", {}, {{}, {}, {slash}}, {37, 38, 39, 38, 38}},
  Scenario{"PlusThenStarTwiceStopsThenSteps", {}, {{plus}, {}, {star}, {}, {star}},
           {37, 39, 40, 40, 40, 41, 41}},
  Scenario{"CommaAndDotActLikePlusAndStar", {}, {{comma}, {}, {dot}, {}, {dot}},
           {37, 39, 40, 40, 40, 41, 41}},
  Scenario{"PlusThenSlashInOnePumpOnlyStepsBack", {}, {{plus, slash}}, {37, 36, 36}},
  Scenario{"PlusThenMinusInOnePumpOnlyReverses", {}, {{plus, minus}}, {37, 53, 52, 51}},
  Scenario{"ReverseRunThenStarFreezes", {}, {{minus}, {}, {star}, {star}}, {37, 53, 52, 52, 53}},
  Scenario{"SpaceAtSlot40ShowsLevel0NextPhase", {}, {{}, {}, {}, {space}}, {37, 38, 39, 40, 5, 6}},
  Scenario{"TwoSpacesInOnePumpAddUp", {}, {{space, space}}, {37, 20, 21}},
  Scenario{"ThreeSpacesReturnToTheLevel", {}, {{space, space, space}}, {37, 38, 39}},
  Scenario{"UnknownKeysChangeNothing", {}, {{Key{'a'}, Key{'7'}, Key{'='}, Key{'\r'}}}, {37, 38, 39}},
  Scenario{"KeysDuringLoadingLeaveNoTrace", {space, minus, star}, {}, {37, 38, 39}},
  Scenario{"ClickDuringLoadingStartsInScrubMode", {Click{}}, {{Move{3, 4}}, {}, {Click{}}, {}},
           {37, 38, 38, 38, 38}},
  Scenario{"ScrubStepsDownForwardUpBackSidewaysForward", {}, {{Click{}}, {Move{3, 4}}, {Move{3, 2}},
           {Move{9, 2}}, {}}, {37, 38, 39, 38, 39, 39}},
  Scenario{"OnlyTheLastMoveOfAPumpCounts", {}, {{Click{}, Move{1, 5}, Move{1, 6}, Move{1, 2}}},
           {37, 36, 36}},
  Scenario{"PlusClickScrubClickResumesForwardRun", {}, {{plus}, {Click{}}, {Move{1, 4}}, {Move{1, 5}},
           {Click{}}, {}}, {37, 39, 40, 40, 41, 42, 43}},
  Scenario{"StarBeforeClickIsCarriedOutTwice", {}, {{star, Click{}}, {Click{}}, {}}, {37, 38, 39, 39}},
  Scenario{"KeyRunInScrubModeForgottenAtClick", {}, {{Click{}}, {minus}, {}, {Click{}}, {}},
           {37, 38, 36, 53, 36, 37}},
  Scenario{"SpeedMovesChangeOnlyThePace", {}, {{minus}, {Move{7.441399f, 7.5f}}, {Move{0, 0}}},
           {37, 53, 52, 51, 50}},
  Scenario{"EscDuringLoadingEndsBeforeTheLoop", {esc}, {}, {}, true},
  Scenario{"EscEndsTheLoop", {}, {{}, {esc}}, {37, 38}, true},
  Scenario{"DoubleClickEndsWhateverTheClickDid", {}, {{Click{}, DoubleClick{}}}, {37}, true}),
  [](const testing::TestParamInfo<Scenario>& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST(FrameLoop, SecondScrubJudgedAgainstLastScrubMoveNotPointerAtClick) {
  RunState s;
  initialiseRunState(s);
  // Once lastScrubY has been set by a scrub move, only another scrub move changes it; the
  // speed-mode move leaves it at 5.
  applyClick(s);              // scrub
  applyPointerMove(s, 1, 5);  // forward, lastScrubY = 5
  applyClick(s);              // speed
  applyPointerMove(s, 1, 1);  // sets the pace only
  applyClick(s);              // scrub again
  applyPointerMove(s, 1, 3);  // 3 < 5: back
  EXPECT_EQ(s.command, command::stepBackRequest);
}

TEST(FrameLoop, CopiesSavedBeforeTheLoopPutBackAsHold) {
  RunState s;
  // Before initialisation nothing has been set, so what this click sets aside is the unset command
  // and flags.
  applyClick(s);  // during loading: sets the unset command and flags aside
  initialiseRunState(s);
  s.pauseCount = -1;
  // Leaving scrub mode restores the copies from the click before initialisation rather than those
  // initialiseRunState wrote, so the command reads as hold and a step rule leaves the phase where
  // it is.
  applyClick(s);
  EXPECT_EQ(s.command, command::hold);
  s.phase = 4;
  applyStepRules(s);
  EXPECT_EQ(s.phase, 4);
}

// Refuses every picture; the pump counter shows whether runPass went on to pump after the refusal.
struct RefusingHost {
  int pumps = 0;
  bool showFrame(int) { return false; }
  void pumpEvents() { ++pumps; }
};

TEST(FrameLoop, RefusedPictureIsARunTimeErrorBeforeAnyPump) {
  RunState s;
  initialiseRunState(s);
  RefusingHost host;
  try {
    runPass(s, host);
    FAIL() << "a refused picture went unnoticed";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), RunTimeError::Code::invalidPicture);
  }
  EXPECT_EQ(host.pumps, 0);
}

// Keeps shows and pumps in one list so their order can be checked.
struct RecordingHost {
  std::vector<std::string> calls;
  bool showFrame(int slot) {
    calls.push_back("show " + std::to_string(slot));
    return true;
  }
  void pumpEvents() { calls.push_back("pump"); }
};

TEST(FrameLoop, PassShowsThenPumpsOnce) {
  RunState s;
  initialiseRunState(s);
  // A small positive count keeps the pause short while still going through the counting.
  s.pauseCount = 10;
  RecordingHost host;
  runPass(s, host);
  runPass(s, host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"show 37", "pump", "show 38", "pump"}));
}

// runPass checks the slot before handing it to the host, so nothing is recorded.
TEST(FrameLoop, SlotOutOfRangeStopsThePassBeforeShowing) {
  RunState s;
  initialiseRunState(s);
  s.liftLevel = 3;  // never reached through the rules; the check must still hold
  RecordingHost host;
  EXPECT_THROW(runPass(s, host), RunTimeError);
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace velmirun
