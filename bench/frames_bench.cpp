// Time to draw the frame pictures: one picture, the model alone, and all 54 through the
// store with its worker pool (wall-clock time, since the workers run in parallel), both at
// start-up and once the process is warm.

#include <benchmark/benchmark.h>

#include <QImage>

#include <thread>
#include <vector>

#include "frames/frame_renderer.h"
#include "model/frame_slots.h"
#include "frames/frame_store.h"
#include "model/mechanism.h"

namespace {

using namespace velmirun;

// The first store of the process, as at start-up: the shared parts are drawn for the first
// time and every picture lands in memory the process has never touched. Registered first
// so nothing has warmed up before it.
void BM_StartUpStore(benchmark::State& state) {
  for (auto _ : state) {
    FrameStore store(1.0);
    for (int slot = 0; slot < kFrameSlots; ++slot) benchmark::DoNotOptimize(store.take(slot).cacheKey());
  }
}
BENCHMARK(BM_StartUpStore)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Solving the mechanism for one open phase (the busiest case).
void BM_SolvePose(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(mechanism::poseFor(2, 4));
}
BENCHMARK(BM_SolvePose);

// One picture at the given device pixel ratio (×10 in the argument).
void BM_RenderOnePicture(benchmark::State& state) {
  const qreal dpr = state.range(0) / 10.0;
  int slot = 0;
  for (auto _ : state) {
    QImage image = renderFrame(slot, dpr);
    benchmark::DoNotOptimize(image.constBits());
    slot = (slot + 7) % kFrameSlots;
  }
}
BENCHMARK(BM_RenderOnePicture)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// All 54 pictures through the store until the last one is taken, once the process is warm.
void BM_AllPicturesViaStore(benchmark::State& state) {
  const qreal dpr = state.range(0) / 10.0;
  for (auto _ : state) {
    FrameStore store(dpr);
    for (int slot = 0; slot < kFrameSlots; ++slot) benchmark::DoNotOptimize(store.take(slot).cacheKey());
  }
  state.counters["workers"] = double(std::max(1u, std::thread::hardware_concurrency()));
}
BENCHMARK(BM_AllPicturesViaStore)->Arg(10)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor under the store's time: 54 fresh pictures' worth of memory, filled once. On
// machines where first use of fresh memory is slow this, not the drawing, dominates.
void BM_FreshPictureMemory(benchmark::State& state) {
  const qreal dpr = state.range(0) / 10.0;
  for (auto _ : state) {
    std::vector<QImage> pictures;
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      pictures.emplace_back(QSize(kFrameWidth, kFrameHeight) * dpr, QImage::Format_RGB32);
      pictures.back().fill(Qt::black);
    }
    benchmark::DoNotOptimize(pictures.back().constBits());
  }
}
BENCHMARK(BM_FreshPictureMemory)->Arg(10)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
