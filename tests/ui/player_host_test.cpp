// The player host without a window: a stand-in view records what the host shows and
// pumps, and plays the user's part inside the pumps. Covers the order of showing and
// pumping, the error policy (message, exit status, only once) and the pixel ratio the
// pictures are drawn at.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/key_commands.h"
#include "frames/frame_store.h"
#include "host/player_host.h"

namespace velmirun {
namespace {

// The window's part, without a widget.
class StandInView : public PlayerView {
public:
  qreal ratio = 1.0;                         // what pixelRatio() answers
  bool refusesPictures = false;              // showPicture() fails
  bool clearFails = false;                   // clear() fails
  std::function<void(int pump)> duringPump;  // the user's part, given the pump's number
  std::vector<std::string> calls;            // "show" and "pump", in order
  std::vector<Frame> shown;                  // the pictures put on show, in order

  bool showPicture(const Frame& picture) override {
    shown.push_back(picture);
    calls.push_back("show");
    return !refusesPictures;
  }
  void pumpEvents() override {
    calls.push_back("pump");
    if (duringPump) duringPump(++pumps_);
  }
  qreal pixelRatio() const override { return ratio; }
  bool clear() override { return !clearFails; }

private:
  int pumps_ = 0;
};

// Records how the program would have ended instead of ending the test.
struct Ending {
  std::vector<int> statuses;
  QStringList messages;

  PlayerHost::Platform platform() {
    return {[this](int status) { statuses.push_back(status); },
            [this](const QString& message) { messages << message; }};
  }
};

// The slot each shown picture came from, read back through the frame table.
std::vector<int> shownSlots(const StandInView& view, const PlayerHost& host) {
  std::vector<int> fromSlots;
  for (const Frame& picture : view.shown) {
    int slot = 0;
    while (slot < kFrameSlots && host.frame(slot).cacheKey() != picture.cacheKey()) ++slot;
    fromSlots.push_back(slot);
  }
  return fromSlots;
}

TEST(PlayerHost, ShowsSlot0ThenPumpsOncePerPictureThenOncePerPass) {
  StandInView view;
  Ending ending;
  PlayerHost host(view, ending.platform());
  const int passes = 3;
  view.duringPump = [&](int pump) {
    if (pump == kFrameSlots - 1 + passes) host.endOnRequest();
  };
  host.loadAndPlay();

  std::vector<std::string> expected{"show"};
  expected.insert(expected.end(), kFrameSlots - 1, "pump");
  for (int pass = 0; pass < passes; ++pass) expected.insert(expected.end(), {"show", "pump"});
  EXPECT_EQ(view.calls, expected);
  EXPECT_EQ(shownSlots(view, host), (std::vector<int>{0, 37, 38, 39}));
  EXPECT_EQ(ending.statuses, std::vector<int>{0});
  EXPECT_TRUE(ending.messages.isEmpty());
}

// What the user or the machine does, and how the program must end.
struct EndingCase {
  const char* name;
  std::function<void(StandInView&)> arrange;  // the window's behaviour
  bool plays;                                 // loadAndPlay runs (else only the input below)
  std::function<void(PlayerHost&)> input;     // input outside the loop, after arrange
  QString message;                            // the error text shown; empty: none
  std::vector<int> statuses;                  // exit statuses, in order
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class Endings : public testing::TestWithParam<EndingCase> {};

TEST_P(Endings, EndOnceWithTheRightMessageAndStatus) {
  const EndingCase& c = GetParam();
  StandInView view;
  Ending ending;
  PlayerHost host(view, ending.platform());
  if (c.arrange) c.arrange(view);
  if (c.input) c.input(host);
  if (c.plays) host.loadAndPlay();
  EXPECT_EQ(ending.messages, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
  EXPECT_EQ(ending.statuses, c.statuses);
}

const auto noArrangement = std::function<void(StandInView&)>{};
const auto noInput = std::function<void(PlayerHost&)>{};

void throwInFirstPump(StandInView& view, std::function<void()> fail) {
  view.duringPump = [fail](int pump) {
    if (pump == 1) fail();
  };
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Endings, testing::Values(
  EndingCase{"EscEndsWithoutAMessage", noArrangement, false,
             [](PlayerHost& h) { h.onKeyPress(kEscapeCode); }, "", {0}},
  EndingCase{"DoubleClickEndsWithoutAMessage", noArrangement, false,
             [](PlayerHost& h) { h.onDoubleClick(); }, "", {0}},
  EndingCase{"EscWhenTheWindowCannotBeCleared", [](StandInView& v) { v.clearFails = true; }, false,
             [](PlayerHost& h) { h.onKeyPress(kEscapeCode); },
             "Run-time error '91':\n\nThe window could not be cleared", {1}},
  EndingCase{"PointerSpeedOverflow", noArrangement, false,
             [](PlayerHost& h) {
               const float big = std::numeric_limits<float>::max();
               h.onPointerMove(big, big);
             },
             "Run-time error '6':\n\nOverflow", {1}},
  EndingCase{"ErrorAfterTheEndIsNotReported", noArrangement, false,
             [](PlayerHost& h) {
               h.endOnRequest();
               h.onPointerMove(std::numeric_limits<float>::max(), 2.0f);
               h.onKeyPress(kEscapeCode);
             },
             "", {0}},
  EndingCase{"RefusedPicture", [](StandInView& v) { v.refusesPictures = true; }, true, noInput,
             "Run-time error '481':\n\nInvalid picture", {1}},
  EndingCase{"AllocationFailureInTheLoading",
             [](StandInView& v) { throwInFirstPump(v, [] { throw std::bad_alloc(); }); }, true, noInput,
             "Run-time error '7':\n\nOut of memory", {1}},
  EndingCase{"OtherFailureInTheLoading",
             [](StandInView& v) { throwInFirstPump(v, [] { throw std::runtime_error("tile pool lost"); }); },
             true, noInput, "Run-time error '51':\n\ntile pool lost", {1}}),
  [](const testing::TestParamInfo<EndingCase>& testCase) { return std::string(testCase.param.name); });
// clang-format on

// The pictures are drawn at the window's ratio, chosen once: the early start and the start
// at activation share one store, and the redraw that follows the window finds nothing to do.
TEST(PlayerHost, DrawsAtTheWindowsRatioOnce) {
  StandInView view;
  view.ratio = 2.0;
  Ending ending;
  PlayerHost host(view, ending.platform());
  host.startDrawing();
  const FrameStore* early = host.frameStore();
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->devicePixelRatio(), 2.0);

  view.duringPump = [&](int pump) {
    if (pump == kFrameSlots + 1) host.endOnRequest();  // after the second pass
  };
  host.loadAndPlay();
  EXPECT_EQ(host.frameStore(), early);
  for (int slot = 0; slot < kFrameSlots; ++slot) EXPECT_EQ(host.frame(slot).devicePixelRatio(), 2.0) << slot;
  EXPECT_EQ(ending.statuses, std::vector<int>{0});
}

}  // namespace
}  // namespace velmirun
