// Exhaustive sweeps where the input space is small enough: every character code, every
// pixel of the box, and the coordinates at the edges of what a float holds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "engine/frame_loop.h"
#include "engine/key_commands.h"
#include "engine/mouse_control.h"
#include "tests/fuzz/reference_model.h"
#include "tests/fuzz/run_state_text.h"
#include "tests/fuzz/window_coordinates.h"

namespace velmirun::fuzz {
namespace {

// A run state together with the model that matches it.
struct Situation {
  const char* name;
  RunState state;
  ReferenceModel model;
};

// Situations that differ in every field a handler may touch.
std::vector<Situation> situations() {
  // Each situation is built twice, as engine state and as model, and the two must agree before
  // use.
  std::vector<Situation> out;
  {
    // The state the loop starts from after initialisation.
    Situation s{"start-up run", {}, {}};
    initialiseRunState(s.state);
    s.model.startLoop();
    out.push_back(s);
  }
  {
    // A reverse run taken into scrub mode, at lift level 1, after a move up.
    Situation s{"reverse run in scrub mode", {}, {}};
    // 80,000 as an int, matching the model's int32, so both hold the same kind of count.
    s.state.pauseCount = 80'000;
    s.state.phase = 9;
    s.state.reverseRun = 1;
    s.state.command = 1;
    s.state.mouseMode = 1;
    s.state.lastScrubY = 3.5f;
    s.state.savedCommand = 1;
    s.state.savedReverseRun = 1;
    s.state.liftLevel = 1;
    s.model.pauseCount = std::int32_t{80'000};
    s.model.phase = 9;
    s.model.reverseRun = 1;
    s.model.command = 1;
    s.model.scrubbing = true;
    s.model.lastScrubY = 3.5f;
    s.model.savedCommand = 1;
    s.model.savedReverseRun = 1;
    s.model.liftLevel = 1;
    out.push_back(s);
  }
  {
    Situation s{"hold at lift level 0 with a speed set", {}, {}};
    // A float count here, unlike the int one above, so handlers meet both kinds.
    s.state.pauseCount = 1234.5f;
    s.state.phase = 17;
    s.model.pauseCount = 1234.5f;
    s.model.phase = 17;
    out.push_back(s);
  }
  // Checks that the hand-built pairs agree, so a later mismatch points at a handler, not the
  // setup.
  for (const auto& s : out) EXPECT_EQ(differencesFromModel(s.state, s.model), "") << s.name;
  return out;
}

TEST(EveryCharacterCode, ChangesOnlyWhatItsKeyOwns) {
  for (const Situation& situation : situations()) {
    SCOPED_TRACE(situation.name);
    std::set<int> codesThatChangeTheState;
    std::set<int> codesThatQuit;
    // Every int16 code, 65,536 in all; an int counter reaches the maximum without wrapping.
    for (int code = std::numeric_limits<std::int16_t>::min();
         code <= std::numeric_limits<std::int16_t>::max(); ++code) {
      const auto charCode = static_cast<std::int16_t>(code);
      // Fresh copies for each code, so no code's effect leaks into the next.
      RunState state = situation.state;
      ReferenceModel model = situation.model;
      const InputOutcome outcome = applyKeyPress(state, charCode);
      ASSERT_EQ(outcome, model.keyPress(charCode)) << "code " << code;
      ASSERT_EQ(differencesFromModel(state, model), "") << "code " << code;
      if (outcome == InputOutcome::quit) codesThatQuit.insert(code);
      // Counted whenever the state differs, quit or not, so the expected set below also requires
      // code 27 to leave the state unchanged.
      if (!sameRunState(state, situation.state)) codesThatChangeTheState.insert(code);
    }
    // Only code 27 quits, in every situation.
    EXPECT_EQ(codesThatQuit, std::set<int>{27});
    // Exactly these seven printable codes may change the state; every other code leaves it as it
    // was.
    EXPECT_EQ(codesThatChangeTheState, (std::set<int>{' ', '*', '+', ',', '-', '.', '/'}));
  }
}

TEST(EveryPixelOfTheBox, GivesAFinitePauseBelowTheScrubCount) {
  // Over the shown picture the count stays under 70 × 14.882798 × 15; over the hidden
  // rows of the box it stays under the scrub count; it never falls as the pointer moves
  // right or down.
  const double largestOverPicture = 70.0 * 14.882798 * 15.0;
  // -1 seeds both comparisons, so the first row and column pass against any count at or above
  // zero.
  std::vector<float> rowAbove(kBoxColumns, -1.0f);
  float largestSeenOverPicture = -1.0f;
  for (int row = 0; row < kBoxRows; ++row) {
    float left = -1.0f;
    for (int col = 0; col < kBoxColumns; ++col) {
      // A fresh initialised state for each pixel, so each count depends only on that pixel.
      RunState state;
      initialiseRunState(state);
      const float x = pointerXForColumn(col);
      const float y = pointerYForRow(row);
      ASSERT_EQ(applyPointerMove(state, x, y), InputOutcome::handled) << col << ", " << row;
      const float* count = std::get_if<float>(&state.pauseCount);
      ASSERT_NE(count, nullptr) << col << ", " << row;
      // The engine's stored count must equal the formula's value exactly, not just closely.
      ASSERT_EQ(*count, speedModePauseCount(x, y)) << col << ", " << row;
      ASSERT_TRUE(*count >= 0.0f && *count < 80'000.0f) << col << ", " << row << ": " << *count;
      // left and rowAbove require the count not to fall rightwards or downwards.
      ASSERT_GE(*count, left) << col << ", " << row;
      ASSERT_GE(*count, rowAbove[col]) << col << ", " << row;
      if (row < kPictureRows) {
        ASSERT_LT(*count, largestOverPicture) << col << ", " << row;
        largestSeenOverPicture = std::max(largestSeenOverPicture, *count);
      }
      left = *count;
      rowAbove[col] = *count;
    }
  }
  // The bottom-right pixel of the picture gives the longest pause over it.
  EXPECT_FLOAT_EQ(largestSeenOverPicture, 15555.801f);
}

struct ExtremeMove {
  const char* name;
  float x;
  float y;
  bool floatingPointError;  // what speed mode must report
};

// Limits of float, used to build moves at and past the edge of the range.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kDenormal = std::numeric_limits<float>::denorm_min();

void PrintTo(const ExtremeMove& c, std::ostream* out) { *out << c.name; }

class ExtremeCoordinates : public testing::TestWithParam<ExtremeMove> {};

// Checks that applyPointerMove after initialisation refuses exactly the flagged moves, leaving the
// state untouched when it does.
TEST_P(ExtremeCoordinates, SpeedModeRefusesOnlyProductsAFloatCannotHold) {
  const ExtremeMove& move = GetParam();
  // The table must match the engine's own predicate before the move is tried.
  ASSERT_EQ(speedProductIsFloatingPointError(move.x, move.y), move.floatingPointError);

  RunState state;
  initialiseRunState(state);
  const RunState before = state;
  const InputOutcome outcome = applyPointerMove(state, move.x, move.y);
  if (move.floatingPointError) {
    EXPECT_EQ(outcome, InputOutcome::floatingPointError);
    EXPECT_TRUE(sameRunState(state, before)) << describe(state);
  } else {
    EXPECT_EQ(outcome, InputOutcome::handled);
    const float* count = std::get_if<float>(&state.pauseCount);
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(std::isfinite(*count));
    // A held product must match the formula bit for bit, denormals and huge values included.
    EXPECT_EQ(*count, speedModePauseCount(move.x, move.y));
  }
}

TEST_P(ExtremeCoordinates, ScrubModeOnlyComparesY) {
  const ExtremeMove& move = GetParam();
  RunState state;
  initialiseRunState(state);
  // A click is applied to both, then lastScrubY is set to 2 on both, and they must agree before
  // the move.
  applyClick(state);
  state.lastScrubY = 2.0f;
  ReferenceModel model;
  model.startLoop();
  model.click();
  model.lastScrubY = 2.0f;
  ASSERT_EQ(differencesFromModel(state, model), "");

  // Every move is handled here, even the NaN, infinite and huge values that speed mode refuses.
  EXPECT_EQ(applyPointerMove(state, move.x, move.y), InputOutcome::handled);
  model.pointerMove(move.x, move.y);
  EXPECT_EQ(differencesFromModel(state, model), "");
  // Only y decides: y = 2 gives 2, y = 1 gives -2, and NaN gives -2 because NaN >= 2 is false.
  EXPECT_EQ(state.command, move.y >= 2.0f ? 2 : -2);
}

// By their names, products a float holds are handled, denormals underflow to zero, and overflowing
// products or any infinite or NaN input, even times zero, count as errors.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtremeCoordinates,
    testing::Values(ExtremeMove{"zero_by_zero", 0.0f, 0.0f, false},
                    ExtremeMove{"negative_zero", -0.0f, 5.0f, false},
                    ExtremeMove{"negative_product", -3.0f, 5.0f, false},
                    ExtremeMove{"denormal_by_denormal_underflows_to_zero", kDenormal, kDenormal, false},
                    ExtremeMove{"denormal_by_largest", kDenormal, kMax, false},
                    ExtremeMove{"huge_but_held", 1e18f, 1e18f, false},
                    ExtremeMove{"huge_negative_but_held", -1e18f, 1e18f, false},
                    ExtremeMove{"largest_by_one_hundredth", kMax, 0.01f, false},
                    ExtremeMove{"largest_by_one_overflows", kMax, 1.0f, true},
                    ExtremeMove{"largest_by_largest", kMax, kMax, true},
                    ExtremeMove{"negative_largest_by_largest", -kMax, kMax, true},
                    ExtremeMove{"huge_overflows", 1e19f, 1e19f, true},
                    ExtremeMove{"infinite_x", kInf, 1.0f, true},
                    ExtremeMove{"negative_infinite_y", 1.0f, -kInf, true},
                    ExtremeMove{"infinity_by_zero", kInf, 0.0f, true}, ExtremeMove{"nan_x", kNaN, 1.0f, true},
                    ExtremeMove{"nan_y", 1.0f, kNaN, true}, ExtremeMove{"nan_by_zero", kNaN, 0.0f, true}),
    [](const testing::TestParamInfo<ExtremeMove>& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace velmirun::fuzz
