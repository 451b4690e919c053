#pragma once

// Work split over the machine's cores, on threads the program starts itself. Qt's shared
// thread pool is not used for it: when the system cannot start a thread (short of memory) the
// pool leaves the work unrun and its caller waits for ever, and its threads have been seen to
// antialias an edge pixel a shade differently from every other thread.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace velmirun {

// Calls job(i) once for every i below count, on up to one thread per core, this one among
// them. When the system will not start another thread, the threads that run share the work,
// this one at least. The first exception a job throws stops the jobs not yet begun and is
// thrown here once every thread has finished.
template <typename Job>
void sideBySide(std::size_t count, const Job& job) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopped{false};
  std::mutex mutex;  // guards `thrown`
  std::exception_ptr thrown;
  const auto work = [&] {
    for (std::size_t i = next++; i < count && !stopped; i = next++) {
      try {
        job(i);
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!thrown) thrown = std::current_exception();
        stopped = true;
      }
    }
  };
  std::vector<std::thread> helpers;
  const std::size_t wanted =
      std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(count, 1));
  try {
    helpers.reserve(wanted - 1);
    for (std::size_t i = 1; i < wanted; ++i) helpers.emplace_back(work);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (thrown) std::rethrow_exception(thrown);
}

// Each index's result in index order, made side by side as above.
template <typename Result, typename Job>
std::vector<Result> mappedSideBySide(std::size_t count, const Job& job) {
  std::vector<Result> results(count);
  sideBySide(count, [&](std::size_t i) { results[i] = job(i); });
  return results;
}

}  // namespace velmirun
