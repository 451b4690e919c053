// Plays the shared table of cases (tests/shared/engine_cases.txt) against the engine: the
// loading sequence, the initialisation, the passes, and the key, pointer and click rules.
// The web page's engine answers the same table in the browser test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/frame_loop.h"
#include "engine/key_commands.h"
#include "engine/mouse_control.h"
#include "engine/loading_sequence.h"
#include "engine/pointer_scale.h"

namespace velmirun {
namespace {

struct Case {
  std::string name;
  std::vector<std::string> tokens;
  std::vector<std::string> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::vector<Case> readCases() {
  std::ifstream in(VELMIRUN_ENGINE_CASES);
  if (!in) throw std::runtime_error("cannot read " VELMIRUN_ENGINE_CASES);
  std::vector<Case> cases;
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    line = line.substr(first);
    const auto space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "case") {
      cases.push_back({rest, {}, {}});
      continue;
    }
    if (cases.empty()) throw std::runtime_error("line before the first case: " + line);
    auto items = words(rest);
    auto& into = word == "do" ? cases.back().tokens : cases.back().expected;
    if (word != "do" && word != "shows") throw std::runtime_error("unknown line: " + line);
    into.insert(into.end(), items.begin(), items.end());
  }
  return cases;
}

std::int16_t keyCode(const std::string& name) {
  if (name == "space") return 32;
  if (name == "esc") return kEscapeCode;
  if (name == "enter") return 13;
  if (name.size() > 1 && name[0] == '#') return static_cast<std::int16_t>(std::stoi(name.substr(1)));
  if (name.size() != 1) throw std::runtime_error("unknown key: " + name);
  return static_cast<std::int16_t>(name[0]);
}

// What each of the web page's buttons for touch screens types: the key of its command.
std::int16_t buttonKeyCode(const std::string& name) {
  static const std::map<std::string, char> keys = {{"run-forward", '+'}, {"run-backward", '-'},
                                                   {"step-forward", '*'}, {"step-back", '/'},
                                                   {"next-lift", ' '}};
  const auto found = keys.find(name);
  if (found == keys.end()) throw std::runtime_error("unknown button: " + name);
  return static_cast<std::int16_t>(found->second);
}

std::pair<float, float> pair(const std::string& text) {
  const auto comma = text.find(',');
  if (comma == std::string::npos) throw std::runtime_error("expected two numbers: " + text);
  return {std::strtof(text.substr(0, comma).c_str(), nullptr),
          std::strtof(text.substr(comma + 1).c_str(), nullptr)};
}

// Thrown from the pump where the program would end, or where the script has run out.
struct ProgramEnded {};

// The window's side of the program, driven by the script: each pump runs the script on
// to its next pump token, delivering the input written before it.
class ScriptedHost {
public:
  ScriptedHost(RunState& s, const Case& c) : s_(s), tokens_(c.tokens) {}

  std::vector<std::string> shown;

  void takeFrame(int) {}
  bool showFrame(int slot) {
    onTheWay_.push_back(std::to_string(slot));
    return true;
  }

  void pumpEvents() {
    ++pumps_;
    // What the program showed on its way here counts only if the table goes on.
    if (repeat_ == 0 && next_ >= tokens_.size()) throw ProgramEnded{};
    shown.insert(shown.end(), onTheWay_.begin(), onTheWay_.end());
    onTheWay_.clear();
    if (repeat_ > 0) {
      --repeat_;
      return;
    }
    for (;;) {
      if (next_ >= tokens_.size()) throw ProgramEnded{};
      const std::string token = tokens_[next_++];
      const auto colon = token.find(':');
      const std::string kind = token.substr(0, colon);
      const std::string arg = colon == std::string::npos ? "" : token.substr(colon + 1);
      if (token == "pump") return deliver();
      if (token.rfind("pump*", 0) == 0) {
        repeat_ = std::stoi(token.substr(5)) - 1;
        return deliver();
      }
      if (token == "load") {
        // Stays on this token until the last loading pump has run.
        if (pumps_ < kFrameSlots - 1) --next_;
        return deliver();
      }
      if (token == "count") {
        shown.push_back("count=" + std::to_string(countStepsFor(s_.pauseCount)));
      } else if (kind == "key") {
        const auto code = keyCode(arg);
        queue_.push_back([code](RunState& st) { return applyKeyPress(st, code); });
      } else if (kind == "button") {
        const auto code = buttonKeyCode(arg);
        queue_.push_back([code](RunState& st) { return applyKeyPress(st, code); });
      } else if (kind == "move") {
        const auto [x, y] = pair(arg);
        queue_.push_back([x, y](RunState& st) { return applyPointerMove(st, x, y); });
      } else if (kind == "at") {
        const auto [c, r] = pair(arg);
        queue_.push_back([c, r](RunState& st) { return applyPointerMove(st, scaleX(c), scaleY(r)); });
      } else if (token == "click") {
        queue_.push_back([](RunState& st) {
          applyClick(st);
          return InputOutcome::handled;
        });
      } else if (token == "dblclick") {
        queue_.push_back([](RunState& st) { return applyDoubleClick(st); });
      } else {
        throw std::runtime_error("unknown token: " + token);
      }
    }
  }

private:
  void deliver() {
    auto events = std::move(queue_);
    queue_.clear();
    for (const auto& event : events) {
      const InputOutcome outcome = event(s_);
      if (outcome == InputOutcome::quit) {
        shown.push_back("end");
        throw ProgramEnded{};
      }
      if (outcome == InputOutcome::floatingPointError) {
        shown.push_back("overflow");
        throw ProgramEnded{};
      }
    }
  }

  RunState& s_;
  const std::vector<std::string>& tokens_;
  std::size_t next_ = 0;
  int repeat_ = 0;  // pumps still owed to the last pump*N
  int pumps_ = 0;
  std::vector<std::string> onTheWay_;  // shown since the last pump
  std::vector<std::function<InputOutcome(RunState&)>> queue_;
};

// The program as the window runs it, with the pauses left out (they only count).
std::vector<std::string> play(const Case& c) {
  RunState s;
  ScriptedHost host(s, c);
  try {
    runLoadingSequence(host);
    initialiseRunState(s);
    for (;;) {
      applyStepRules(s);
      const int slot = checkedFrameSlot(s);
      host.showFrame(slot);
      host.pumpEvents();
    }
  } catch (const ProgramEnded&) {
  }
  return host.shown;
}

class SharedEngineCases : public ::testing::TestWithParam<Case> {};

TEST_P(SharedEngineCases, ShowsWhatTheTableSays) {
  const Case& c = GetParam();
  EXPECT_EQ(play(c), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SharedEngineCases, ::testing::ValuesIn(readCases()),
                         [](const ::testing::TestParamInfo<Case>& testCase) {
                           return "case_" + std::to_string(testCase.index + 1);
                         });

// A table that silently lost its cases would pass everything.
TEST(SharedEngineCaseTable, HoldsCasesForEveryKindOfInput) {
  std::string all;
  for (const Case& c : readCases()) {
    EXPECT_FALSE(c.expected.empty()) << c.name;
    for (const auto& t : c.tokens) all += t + " ";
  }
  for (const char* kind : {"key:", "button:", "move:", "at:", "click", "dblclick", "load", "count"})
    EXPECT_NE(all.find(kind), std::string::npos) << kind;
}

}  // namespace
}  // namespace velmirun
