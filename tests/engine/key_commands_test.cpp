// The key table: which characters write which command, and what nothing else does.

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "engine/key_commands.h"

namespace velmirun {
namespace {

struct KeyCase {
  const char* name;
  std::int16_t code;
  int expectCommand;    // command after the key, starting from a recognisable 99
  int expectLiftLevel;  // lift level after the key, starting from 2
};

// Test output names the row.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, WritesOnlyItsOwnEntry) {
  const KeyCase& c = GetParam();
  RunState s;
  s.command = 99;
  s.liftLevel = 2;
  s.phase = 7;
  s.reverseRun = 1;
  s.pauseCount = 123.5f;
  EXPECT_EQ(applyKeyPress(s, c.code), InputOutcome::handled);
  EXPECT_EQ(s.command, c.expectCommand);
  EXPECT_EQ(s.liftLevel, c.expectLiftLevel);
  EXPECT_EQ(s.phase, 7);
  EXPECT_EQ(s.reverseRun, 1);
  EXPECT_EQ(std::get<float>(s.pauseCount), 123.5f);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, KeyTable, testing::Values(
  KeyCase{"Minus",      '-', -1, 2},
  KeyCase{"Plus",       '+',  3, 2},
  KeyCase{"Comma",      ',',  3, 2},
  KeyCase{"Slash",      '/', -2, 2},
  KeyCase{"Star",       '*',  2, 2},
  KeyCase{"Dot",        '.',  2, 2},
  KeyCase{"Space",      ' ', 99, 0},
  KeyCase{"Letter",     'a', 99, 2},
  KeyCase{"Digit",      '1', 99, 2},
  KeyCase{"Equals",     '=', 99, 2},
  KeyCase{"Enter",      13,  99, 2},
  KeyCase{"Backspace",  8,   99, 2},
  KeyCase{"Nul",        0,   99, 2},
  KeyCase{"NegativeCode", -1, 99, 2},
  KeyCase{"MinusPlus256", '-' + 256, 99, 2},
  KeyCase{"FullWidthPlus", static_cast<std::int16_t>(0xFF0B), 99, 2}),
  [](const testing::TestParamInfo<KeyCase>& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST(Keys, EscQuitsAndChangesNothing) {
  RunState s;
  s.command = 3;
  s.liftLevel = 1;
  EXPECT_EQ(applyKeyPress(s, 27), InputOutcome::quit);
  EXPECT_EQ(s.command, 3);
  EXPECT_EQ(s.liftLevel, 1);
}

TEST(Keys, SpaceCyclesLevelsTwoZeroOneTwo) {
  RunState s;
  s.liftLevel = 2;
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    applyKeyPress(s, ' ');
    seen += std::to_string(s.liftLevel);
  }
  EXPECT_EQ(seen, "0120");
}

TEST(Keys, SpaceBeforeAnyLevelWasSetSelectsLevel1) {
  RunState s;  // during loading the lift level is still unset, which counts as 0
  applyKeyPress(s, ' ');
  EXPECT_EQ(s.liftLevel, 1);
}

}  // namespace
}  // namespace velmirun
