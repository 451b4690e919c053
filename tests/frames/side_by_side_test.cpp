// Work split over the cores: every index once and results in order, and a job's exception
// brought back to the caller after the other threads have stopped.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "model/side_by_side.h"

namespace {

using velmirun::mappedSideBySide;
using velmirun::sideBySide;

TEST(SideBySide, EveryIndexRunsOnceAndResultsKeepTheirOrder) {
  for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(5000)}) {
    std::vector<std::atomic<int>> runs(count);
    sideBySide(count, [&](std::size_t i) { ++runs[i]; });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i], 1) << "index " << i << " of " << count;

    const std::vector<std::size_t> squares =
        mappedSideBySide<std::size_t>(count, [](std::size_t i) { return i * i; });
    ASSERT_EQ(squares.size(), count);
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(squares[i], i * i);
  }
}

TEST(SideBySide, AThrownExceptionStopsTheRestAndReachesTheCaller) {
  // Every job throws: each thread runs one and stops, so far fewer run than were asked for.
  std::atomic<int> runs{0};
  const std::size_t count = 10000;
  EXPECT_THROW(sideBySide(count,
                          [&](std::size_t) {
                            ++runs;
                            throw std::bad_alloc();
                          }),
               std::bad_alloc);
  EXPECT_GE(runs, 1);
  EXPECT_LE(runs, int(std::max(1u, std::thread::hardware_concurrency())));

  // One job of many throws: its exception, not another, reaches the caller.
  EXPECT_THROW(sideBySide(count,
                          [&](std::size_t i) {
                            if (i == count / 2) throw std::runtime_error("index in the middle");
                          }),
               std::runtime_error);
}

}  // namespace
