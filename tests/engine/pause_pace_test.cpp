// The pace of the counted pause, measured in one run and compared within it, never against
// a clock value: the pause grows in proportion to the count, and one count step costs the
// calibrated amount of work (61 dependent multiply-adds, about 73 ns on the reference
// machine) measured against a reference loop of the same multiply-adds.
//
// Times are the processor time of this thread, so other processes on a busy machine do not
// stretch them, and each figure is the fastest of several interleaved tries.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/frame_delay.h"

namespace velmirun {
namespace {

// What the calibration of the count step says it is worth: this many dependent 64-bit
// multiply-adds.
constexpr double kCalibratedMultiplyAddsPerStep = 61.0;

constexpr int kTries = 7;

std::uint64_t referenceState = 1;

// The reference work: n dependent multiply-adds, each kept by an empty asm statement.
void multiplyAdds(std::int64_t n) {
  std::uint64_t x = referenceState;
  for (std::int64_t i = 0; i < n; ++i) {
    x = x * 2862933555777941757ULL + 3037000493ULL;
    asm volatile("" : "+r"(x));
  }
  referenceState = x;
}

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double secondsFor(const std::function<void()>& work) {
  const double start = threadSeconds();
  work();
  return threadSeconds() - start;
}

struct Pace {
  double startUpPause = 1e9;  // k = 1,000,000
  double scrubPause = 1e9;    // k = 80,000
  double reference = 1e9;     // kReferenceOps multiply-adds
};

constexpr std::int64_t kReferenceOps = 20'000'000;

// All figures from the same tries, taken in turn so that a slow moment hits all alike.
Pace measurePace() {
  Pace pace;
  const PauseCount startUp = std::int32_t{1'000'000};
  const PauseCount scrub = std::int32_t{80'000};
  for (int i = 0; i < kTries; ++i) {
    pace.startUpPause = std::min(pace.startUpPause, secondsFor([&] { countUpTo(startUp); }));
    pace.scrubPause = std::min(pace.scrubPause, secondsFor([&] { countUpTo(scrub); }));
    pace.reference = std::min(pace.reference, secondsFor([] { multiplyAdds(kReferenceOps); }));
  }
  return pace;
}

TEST(PausePace, GrowsWithTheCountAndEachStepCostsTheCalibratedWork) {
  const Pace pace = measurePace();

  const double ratio = pace.startUpPause / pace.scrubPause;
  const double stepsRatio = 1'000'001.0 / 80'001.0;
  const double perStep = pace.startUpPause / 1'000'001.0;
  const double perMultiplyAdd = pace.reference / static_cast<double>(kReferenceOps);
  const double stepInMultiplyAdds = perStep / perMultiplyAdd;
  std::printf("pause k=1,000,000: %.2f ms, k=80,000: %.3f ms, ratio %.2f (count ratio %.2f)\n",
              pace.startUpPause * 1e3, pace.scrubPause * 1e3, ratio, stepsRatio);
  std::printf("one count step: %.1f ns = %.1f reference multiply-adds of %.2f ns (calibrated %.0f)\n",
              perStep * 1e9, stepInMultiplyAdds, perMultiplyAdd * 1e9, kCalibratedMultiplyAddsPerStep);

  EXPECT_GT(ratio, stepsRatio * 0.7);
  EXPECT_LT(ratio, stepsRatio * 1.3);
  EXPECT_GT(stepInMultiplyAdds, kCalibratedMultiplyAddsPerStep / 2);
  EXPECT_LT(stepInMultiplyAdds, kCalibratedMultiplyAddsPerStep * 2);
}

}  // namespace
}  // namespace velmirun
