// Prints what the counted pause costs on this machine: one count step, the start-up and
// scrub pauses, and the pause over counts from 10^3 to 10^7 (it must grow linearly).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/frame_delay.h"

namespace {

using velmirun::PauseCount;

void CountStep(benchmark::State& state) {
  for (auto _ : state) velmirun::countStep();
  state.counters["ns_per_step"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(CountStep);

void Pause(benchmark::State& state) {
  const PauseCount k = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) velmirun::countUpTo(k);
  state.counters["ns_per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations() * (state.range(0) + 1)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel("k=" + std::to_string(state.range(0)));
}
BENCHMARK(Pause)->Arg(80'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Pause)->RangeMultiplier(10)->Range(1'000, 10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
