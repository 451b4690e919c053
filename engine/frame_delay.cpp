#include "engine/frame_delay.h"

#include <cmath>
#include <limits>

namespace velmirun {

namespace {

// Largest whole number of a single-precision pause count that a 64-bit counter can still
// reach. A pause that long never ends in practice, which is what counting to such a count means.
constexpr double kLargestCount = 9.0e18;

// Survives across calls so that the chain of each step feeds the next; never read.
std::uint64_t countState = 0x9e3779b97f4a7c15ULL;

}  // namespace

std::int64_t countStepsFor(const PauseCount& pauseCount) {
  if (const auto* whole = std::get_if<std::int32_t>(&pauseCount)) {
    return *whole < 0 ? 0 : static_cast<std::int64_t>(*whole) + 1;
  }
  const double single = std::get<float>(pauseCount);
  if (!(single >= 0.0)) return 0;  // below zero, or not a number: the counter is never <= the count
  if (single >= kLargestCount) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::floor(single)) + 1;
}

void countStep() {
  std::uint64_t x = countState;
  for (int i = 0; i < kCountStepWork; ++i) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    // An empty asm that claims to change x keeps the compiler from folding the chain.
    asm volatile("" : "+r"(x));
  }
  countState = x;
}

void countUpTo(const PauseCount& pauseCount) {
  // A 64-bit integer counter takes every whole number exactly, far beyond 2^24 where a
  // single-precision counter would stop advancing.
  const std::int64_t steps = countStepsFor(pauseCount);
  for (std::int64_t counter = 0; counter < steps; ++counter) countStep();
}

}  // namespace velmirun
