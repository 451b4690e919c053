// Seeded fuzz run of the frame loop and the input rules. VELMIRUN_FUZZ_SEED picks the
// events (decimal or 0x-hex), VELMIRUN_FUZZ_EVENTS how many; the same seed repeats the run.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>

#include "tests/fuzz/fuzz_driver.h"
#include "tests/fuzz/fuzz_settings.h"
#include "tests/fuzz/random_bursts.h"

namespace velmirun::fuzz {
namespace {

// Below this many events a run is too short to be expected to reach every situation.
constexpr std::uint64_t kEventsForFullCoverage = 200'000;

// Counts a slot as shown when its tally is above zero; the seed goes out in hex, matching the
// repeat hint.
void printFigures(std::uint64_t seed, const FuzzFigures& f, double seconds) {
  std::uint64_t slotsShown = 0;
  for (const auto shows : f.slotShows) slotsShown += shows > 0 ? 1 : 0;
  std::cout << "fuzz seed 0x" << std::hex << seed << std::dec << ": " << f.events << " events, " << f.passes
            << " passes, " << f.programs << " programs in " << seconds << " s\n"
            << "  events: " << f.keyPresses << " key presses, " << f.pixelMoves
            << " pointer moves over pixels, " << f.rawMoves << " with raw coordinates, " << f.clicks
            << " clicks, " << f.doubleClicks << " double-clicks\n"
            << "  outcomes: " << f.quits << " quits, " << f.floatingPointErrors << " floating-point errors\n"
            << "  loop: " << f.loadingPumps << " pumps while loading, " << f.scrubPasses
            << " passes in scrub mode, " << slotsShown << " of 54 slots shown\n";
}

TEST(InputFuzz, RandomBurstsBetweenPassesKeepTheRunStateValid) {
  // Unset variables fall back to the defaults; set but unreadable ones fail the asserts below.
  const auto seed = wholeNumberFromEnvironment("VELMIRUN_FUZZ_SEED", kDefaultFuzzSeed);
  ASSERT_TRUE(seed.has_value()) << "VELMIRUN_FUZZ_SEED must be a whole number";
  const auto events = wholeNumberFromEnvironment("VELMIRUN_FUZZ_EVENTS", kDefaultFuzzEvents);
  ASSERT_TRUE(events.has_value()) << "VELMIRUN_FUZZ_EVENTS must be a whole number";

  RandomBursts source(*seed);
  FuzzDriver driver(source);
  const auto start = std::chrono::steady_clock::now();
  driver.run(*events);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  printFigures(*seed, driver.figures(), elapsed.count());

  // The hint prints the seed in the hex form the variable accepts, so the failing run can be
  // repeated exactly.
  ASSERT_FALSE(driver.failed()) << driver.failure() << "\nrepeat with VELMIRUN_FUZZ_SEED=0x" << std::hex
                                << *seed;
  const FuzzFigures& f = driver.figures();
  // At least, not equal: the driver checks the budget only between pumps, so the last burst may
  // deliver events past it.
  EXPECT_GE(f.events, *events);
  if (*events >= kEventsForFullCoverage) {
    // A run that never reached these would pass without having tested them.
    for (std::size_t slot = 0; slot < f.slotShows.size(); ++slot)
      EXPECT_GT(f.slotShows[slot], 0u) << "slot " << slot << " never shown";
    // Quits and floating-point errors both come from ending events, so each of those outcome paths
    // must have been taken.
    EXPECT_GT(f.quits, 0u);
    EXPECT_GT(f.floatingPointErrors, 0u);
    EXPECT_GT(f.scrubPasses, 0u);
    // More than one program means some ending event led the source to start a new one.
    EXPECT_GT(f.programs, 1u);
  }
}

TEST(InputFuzz, TheSameSeedRepeatsTheSameRun) {
  // Each call builds its own source and driver, so the runs share no state.
  const auto figuresFor = [](std::uint64_t seed) {
    RandomBursts source(seed);
    FuzzDriver driver(source);
    // 50,000 events is a short run; only its figures are compared.
    driver.run(50'000);
    EXPECT_FALSE(driver.failed()) << driver.failure();
    return driver.figures();
  };
  const FuzzFigures first = figuresFor(kDefaultFuzzSeed);
  const FuzzFigures again = figuresFor(kDefaultFuzzSeed);
  const FuzzFigures other = figuresFor(kDefaultFuzzSeed + 1);
  EXPECT_EQ(first.passes, again.passes);
  EXPECT_EQ(first.programs, again.programs);
  EXPECT_EQ(first.slotShows, again.slotShows);
  // A different seed must change at least one slot count, showing that the seed steers the events.
  EXPECT_NE(first.slotShows, other.slotShows);
}

// One text and the value parseWholeNumber must give for it; nullopt means the text must be
// refused.
struct NumberCase {
  const char* name;
  const char* text;
  std::optional<std::uint64_t> expected;
};

// Lets gtest name a case by its name in failure messages.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

class FuzzSettingText : public testing::TestWithParam<NumberCase> {};

TEST_P(FuzzSettingText, ReadsOnlyPlainWholeNumbers) {
  EXPECT_EQ(parseWholeNumber(GetParam().text), GetParam().expected);
}

// Cases cover both bases, UINT64_MAX and one past it, and text that must be refused: signs, a
// leading blank, trailing letters and a bare 0x.
INSTANTIATE_TEST_SUITE_P(
    Cases, FuzzSettingText,
    testing::Values(
        NumberCase{"decimal", "10000000", 10'000'000u}, NumberCase{"zero", "0", 0u},
        NumberCase{"leading_zero_is_decimal", "010", 10u}, NumberCase{"hexadecimal", "0x7A1e", 0x7a1eu},
        NumberCase{"largest", "18446744073709551615", UINT64_MAX},
        NumberCase{"too_large", "18446744073709551616", std::nullopt}, NumberCase{"empty", "", std::nullopt},
        NumberCase{"negative", "-5", std::nullopt}, NumberCase{"plus_sign", "+5", std::nullopt},
        NumberCase{"leading_blank", " 5", std::nullopt}, NumberCase{"trailing_text", "5k", std::nullopt},
        NumberCase{"bare_hex_prefix", "0x", std::nullopt}),
    [](const testing::TestParamInfo<NumberCase>& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace velmirun::fuzz
