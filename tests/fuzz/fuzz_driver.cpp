/*
 * Runs the engine's frame loop beside a reference model, feeding it events from a burst source and
 * stopping at the first disagreement or invalid run state. run starts programs, and startProgram
 * makes 53 loading pumps, then initialises both state and model. After that, each pass calls back
 * through FakeWindow into showFrame, which checks and counts the pass, and into pumpEvents, which
 * delivers the next burst. showFrame swaps the pause count for kNoCounting and pumpEvents puts it
 * back, so passes never wait, yet events and model comparisons see the real value.
 */
#include "tests/fuzz/fuzz_driver.h"

#include <cmath>

#include "engine/frame_loop.h"
#include "engine/key_commands.h"
#include "engine/mouse_control.h"
#include "engine/run_time_error.h"
#include "tests/fuzz/run_state_text.h"

namespace velmirun::fuzz {

namespace {

// Pumps while the frames load: one after each picture loaded after the first.
constexpr int kLoadingPumps = 53;

// The pause count is skipped: a pass counts nothing, so millions of passes take seconds.
constexpr std::int32_t kNoCounting = -1;

// Largest speed-mode count over the shown picture: just under 70 × 14.882798 × 15.
constexpr double kLargestPictureCount = 70.0 * 14.882798 * 15.0;

// The box's extent in its own scale: the inner area's width and height.
constexpr float kBoxWidthUnits = 14.882798f;
constexpr float kBoxHeightUnits = 29.84375f;

// The scrub-mode count, which every position over the box stays below.
constexpr double kScrubCount = 80'000.0;

// Names an outcome for failure text; the trailing return covers a value outside the enumeration.
const char* outcomeName(InputOutcome outcome) {
  switch (outcome) {
    case InputOutcome::handled:
      return "handled";
    case InputOutcome::quit:
      return "quit";
    case InputOutcome::floatingPointError:
      return "floating-point error";
  }
  return "?";
}

}  // namespace

// The window as the frame loop sees it: shows a slot, then pumps the next burst.
class FakeWindow {
public:
  explicit FakeWindow(FuzzDriver& driver) : driver_(driver) {}
  // The driver's showFrame always returns true.
  bool showFrame(int slot) { return driver_.showFrame(slot); }
  void pumpEvents() { driver_.pumpEvents(); }

private:
  FuzzDriver& driver_;  // records and checks everything
};

void FuzzDriver::run(std::uint64_t eventBudget) {
  eventBudget_ = eventBudget;
  FakeWindow window(*this);
  try {
    // The budget is checked between pumps, not between events, so a pump's whole burst is
    // delivered and the final count may exceed the budget.
    while (!failed() && !sourceDry_ && figures_.events < eventBudget_) {
      startProgram();
      while (!failed() && !sourceDry_ && !programEnded_ && figures_.events < eventBudget_)
        runPass(state_, window);
    }
  } catch (const RunTimeError& error) {
    // Run-time errors raised by the engine become an ordinary failure, so the report keeps the
    // trace.
    fail(std::string("run-time error ") + std::to_string(error.number()) + ": " + error.what());
  }
}

void FuzzDriver::startProgram() {
  ++figures_.programs;
  // Fresh state and model for each program, so nothing from an ended one carries over.
  state_ = RunState{};
  model_ = ReferenceModel{};
  programEnded_ = false;
  inLoop_ = false;
  for (int pump = 0; pump < kLoadingPumps; ++pump) {
    pumpEvents();
    // An event during loading can end the program; then neither initialisation nor passes follow.
    if (failed() || sourceDry_ || programEnded_) return;
  }
  initialiseRunState(state_);
  model_.startLoop();
  if (const auto diff = differencesFromModel(state_, model_); !diff.empty())
    return fail("after the initialisation: " + diff);
  inLoop_ = true;
  firstPass_ = true;
}

bool FuzzDriver::showFrame(int slot) {
  ++figures_.passes;
  remember({true, slot, {}});
  // Checked before firstPass_ is cleared, so the first pass of a program must show slot 37.
  checkPass(slot, model_.pass());
  firstPass_ = false;
  if (slot >= 0 && static_cast<std::size_t>(slot) < figures_.slotShows.size())
    ++figures_.slotShows[static_cast<std::size_t>(slot)];
  if (state_.mouseMode == 1) ++figures_.scrubPasses;
  // Saved here and restored at the start of the next pumpEvents, before events and the model
  // comparison run.
  pauseOfPass_ = state_.pauseCount;
  state_.pauseCount = kNoCounting;
  return true;
}

void FuzzDriver::pumpEvents() {
  if (inLoop_) state_.pauseCount = pauseOfPass_;
  if (failed() || programEnded_) return;
  if (!source_.nextBurst(burst_)) {
    sourceDry_ = true;
    return;
  }
  // Counted only before initialisation, so a program contributes at most 53.
  if (!inLoop_) ++figures_.loadingPumps;
  for (const auto& e : burst_) {
    deliver(e);
    if (failed() || programEnded_) return;
  }
}

void FuzzDriver::checkPass(int slot, const TransitionRow* row) {
  const RunState& s = state_;
  if (row == nullptr) return fail("the pass started in a situation no transition covers");
  if (slot < 0 || slot >= 54) return fail("slot " + std::to_string(slot) + " shown");
  // The slot must encode lift level and phase: level 2, phase 1 gives 18 × 2 + 1 = 37, and 18
  // phases over 3 levels give slots 0..53.
  if (slot != 18 * s.liftLevel + s.phase)
    return fail("slot " + std::to_string(slot) + " does not show the lift level and phase");
  if (s.reverseRun == 1 && s.forwardRun == 1) return fail("both run flags 1 after a pass");
  if ((s.reverseRun != 0 && s.reverseRun != 1) || (s.forwardRun != 0 && s.forwardRun != 1))
    return fail("a run flag is neither 0 nor 1");
  if (s.command != 0 && s.command != 1)
    return fail("request code " + std::to_string(s.command) + " left after a pass");
  if (s.phase < 0 || s.phase > 17) return fail("phase out of 0..17");
  if (s.liftLevel < 0 || s.liftLevel > 2) return fail("lift level out of 0..2");
  if (s.mouseMode != 0 && s.mouseMode != 1) return fail("mouse mode neither 0 nor 1");
  if (firstPass_ && slot != 37) return fail("first pass of a program showed slot " + std::to_string(slot));
  if (const auto diff = differencesFromModel(s, model_); !diff.empty())
    return fail(std::string("pass by \"") + row->situation + "\": " + diff);
}

void FuzzDriver::deliver(const InputEvent& e) {
  ++figures_.events;
  remember({false, 0, e});
  const RunState before = state_;
  InputOutcome outcome = InputOutcome::handled;
  InputOutcome expected = InputOutcome::handled;
  switch (e.kind) {
    case EventKind::keyPress:
      ++figures_.keyPresses;
      expected = model_.keyPress(e.charCode);
      outcome = applyKeyPress(state_, e.charCode);
      break;
    case EventKind::pointerMove:
      ++(cameFromPixel(e) ? figures_.pixelMoves : figures_.rawMoves);
      expected = model_.pointerMove(e.x, e.y);
      outcome = applyPointerMove(state_, e.x, e.y);
      checkPointerMove(e, before, outcome);
      break;
    case EventKind::click:
      ++figures_.clicks;
      // A click has no outcome, so both stay handled and the outcome comparison below always
      // matches for it.
      model_.click();
      applyClick(state_);
      break;
    case EventKind::doubleClick:
      ++figures_.doubleClicks;
      expected = model_.doubleClick();
      outcome = applyDoubleClick(state_);
      break;
  }
  if (failed()) return;
  if (outcome != expected) {
    return fail(std::string("outcome ") + outcomeName(outcome) + ", expected " + outcomeName(expected));
  }
  if (outcome != InputOutcome::handled) {
    // The program ends here; nothing of the run state may have changed on the way.
    if (!sameRunState(state_, before))
      return fail(std::string(outcomeName(outcome)) + " changed the run state");
    ++(outcome == InputOutcome::quit ? figures_.quits : figures_.floatingPointErrors);
    // The program ends only when the source answers true; otherwise the same program carries on
    // with the next event.
    if (source_.startsNewProgram()) programEnded_ = true;
  }
  if (const auto diff = differencesFromModel(state_, model_); !diff.empty()) return fail(diff);
}

void FuzzDriver::checkPointerMove(const InputEvent& e, const RunState& before, InputOutcome outcome) {
  // Any finite position within 0..14.882798 by 0..29.84375 must be handled, whatever its origin.
  const bool finiteInBox = std::isfinite(e.x) && std::isfinite(e.y) && e.x >= 0.0f && e.x <= kBoxWidthUnits &&
                           e.y >= 0.0f && e.y <= kBoxHeightUnits;
  if (finiteInBox && outcome != InputOutcome::handled) return fail("a position inside the box was refused");
  // Raw values need only that check; a pixel position must always be handled.
  if (!cameFromPixel(e)) return;
  if (outcome != InputOutcome::handled) return fail("a pixel position was refused");
  // The count checks apply only to moves made in speed mode; scrub moves are left to the model
  // comparison.
  if (before.mouseMode != 0) return;
  const auto* count = std::get_if<float>(&state_.pauseCount);
  if (count == nullptr || !std::isfinite(*count))
    return fail("speed mode left no finite single-precision pause count");
  const double pause = *count;
  // Moves from outside the box get only the finiteness check.
  if (e.origin == PointerOrigin::picture && !(pause >= 0.0 && pause < kLargestPictureCount))
    return fail("pause count outside 0 .. 70 × 14.882798 × 15 over the picture");
  if (e.origin == PointerOrigin::hiddenBoxPart && !(pause >= 0.0 && pause < kScrubCount))
    return fail("pause count outside 0 .. 80,000 over the box");
}

// traced_ counts every entry; the slot it lands in wraps round the 32-entry ring, overwriting the
// oldest.
void FuzzDriver::remember(const Trace& t) { recent_[traced_++ % recent_.size()] = t; }

void FuzzDriver::fail(const std::string& what) {
  // Only the first fault is kept; later checks still call fail but change nothing.
  if (failed()) return;
  failure_ = what + "\n  engine: " + describe(state_) + "\n  after " + std::to_string(figures_.events) +
             " events, " + std::to_string(figures_.passes) + " passes, in program " +
             std::to_string(figures_.programs) + (inLoop_ ? "" : " (while loading)") + "; latest first:";
  const std::uint64_t shown = traced_ < recent_.size() ? traced_ : recent_.size();
  for (std::uint64_t i = 1; i <= shown; ++i) {
    // i = 1 picks the newest entry, at traced_ - 1.
    const Trace& t = recent_[(traced_ - i) % recent_.size()];
    failure_ += "\n    " + (t.isPass ? "pass showing slot " + std::to_string(t.slot) : describe(t.event));
  }
}

}  // namespace velmirun::fuzz
