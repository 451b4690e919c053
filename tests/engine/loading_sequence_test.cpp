// The loading sequence against a host that records what it is asked to do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run_time_error.h"
#include "model/frame_slots.h"
#include "engine/loading_sequence.h"

namespace velmirun {
namespace {

// Records every call as "take N", "show N" or "pump".
struct RecordingHost {
  std::vector<std::string> calls;
  bool showSucceeds = true;

  void takeFrame(int slot) { calls.push_back("take " + std::to_string(slot)); }
  bool showFrame(int slot) {
    calls.push_back("show " + std::to_string(slot));
    return showSucceeds;
  }
  void pumpEvents() { calls.push_back("pump"); }
};

TEST(LoadingSequence, ShowsSlotZeroFirstThenPumpsOnceAfterEachFurtherSlotInOrder) {
  RecordingHost host;
  runLoadingSequence(host);

  std::vector<std::string> expected = {"take 0", "show 0"};
  for (int slot = 1; slot < kFrameSlots; ++slot) {
    expected.push_back("take " + std::to_string(slot));
    expected.push_back("pump");
  }
  EXPECT_EQ(host.calls, expected);
}

TEST(LoadingSequence, PumpsExactlyFiftyThreeTimesAndShowsOnce) {
  RecordingHost host;
  runLoadingSequence(host);
  int pumps = 0;
  int shows = 0;
  for (const std::string& call : host.calls) {
    pumps += call == "pump";
    shows += call.rfind("show", 0) == 0;
  }
  EXPECT_EQ(pumps, 53);
  EXPECT_EQ(shows, 1);
  // No pump before slot 1 is taken, and the last one comes after slot 53.
  EXPECT_EQ(host.calls.at(2), "take 1");
  EXPECT_EQ(host.calls.at(3), "pump");
  EXPECT_EQ(host.calls.back(), "pump");
  EXPECT_EQ(host.calls.at(host.calls.size() - 2), "take 53");
}

TEST(LoadingSequence, FailedShowOfSlotZeroIsARunTimeErrorAndLoadsNothingMore) {
  RecordingHost host;
  host.showSucceeds = false;
  try {
    runLoadingSequence(host);
    FAIL() << "expected a run-time error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), RunTimeError::Code::invalidPicture);
  }
  EXPECT_EQ(host.calls, (std::vector<std::string>{"take 0", "show 0"}));
}

}  // namespace
}  // namespace velmirun
