#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/run_state.h"
#include "tests/fuzz/burst_source.h"
#include "tests/fuzz/input_events.h"
#include "tests/fuzz/reference_model.h"

namespace velmirun::fuzz {

// What a fuzz run went through.
struct FuzzFigures {
  std::uint64_t events = 0;                   // events handed to the input rules
  std::uint64_t passes = 0;                   // passes of the frame loop
  std::uint64_t programs = 0;                 // programs started; an ending event may start a new one
  std::uint64_t loadingPumps = 0;             // pumps while the frames were loading
  std::uint64_t keyPresses = 0;               // key presses, all character codes
  std::uint64_t pixelMoves = 0;               // pointer moves over a pixel position
  std::uint64_t rawMoves = 0;                 // pointer moves with coordinates no pixel gives
  std::uint64_t clicks = 0;                   // clicks
  std::uint64_t doubleClicks = 0;             // double-clicks
  std::uint64_t quits = 0;                    // quit outcomes (Esc and double-click)
  std::uint64_t floatingPointErrors = 0;      // pointer moves refused with the floating-point error
  std::uint64_t scrubPasses = 0;              // passes made in scrub mode
  std::array<std::uint64_t, 54> slotShows{};  // how often each frame slot was shown
};

// Drives the engine's frame loop (runPass with a fake window) and the input rules with the
// events of a BurstSource, delivering one burst in every event pump, exactly as the window
// does: 53 pumps while the frames load, the initialisation, then one pump per pass. A
// reference model runs alongside; after every event and every pass the engine must agree
// with it and keep the run state valid. The first fault stops the run and is kept as text.
class FuzzDriver {
public:
  explicit FuzzDriver(BurstSource& source) : source_(source) {}

  // Runs programs until `eventBudget` events have been delivered, the source runs dry or
  // a check fails.
  void run(std::uint64_t eventBudget);

  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  const FuzzFigures& figures() const { return figures_; }

private:
  friend class FakeWindow;

  // A pass or an event, kept for the failure report.
  struct Trace {
    bool isPass = false;  // true: a pass that showed `slot`; false: `event`
    int slot = 0;         // the slot the pass showed
    InputEvent event;     // the event delivered
  };

  void startProgram();
  bool showFrame(int slot);
  void pumpEvents();
  void deliver(const InputEvent& e);
  void checkPointerMove(const InputEvent& e, const RunState& before, InputOutcome outcome);
  void checkPass(int slot, const TransitionRow* row);
  void remember(const Trace& t);
  void fail(const std::string& what);

  BurstSource& source_;             // where the events come from
  RunState state_;                  // the engine's run state
  ReferenceModel model_;            // the reference the engine is compared with
  PauseCount pauseOfPass_;          // pause count of the current pass, held while its pause is skipped
  std::vector<InputEvent> burst_;   // events of the current pump
  bool inLoop_ = false;             // false while the frames load
  bool firstPass_ = false;          // the next pass is the first of its program
  bool programEnded_ = false;       // an event ended the program; a new one starts
  bool sourceDry_ = false;          // the source has no more events
  std::uint64_t eventBudget_ = 0;   // stop once this many events have been delivered
  FuzzFigures figures_;             // counts for the report
  std::string failure_;             // the first fault found, empty while none
  std::array<Trace, 32> recent_{};  // the latest passes and events, oldest overwritten
  std::uint64_t traced_ = 0;        // how many passes and events were traced in all
};

}  // namespace velmirun::fuzz
