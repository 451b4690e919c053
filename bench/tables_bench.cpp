// Time to fill the model's tables: one setting's motion, its float speed, the table command's
// rows and the lesson page's data. Wall time, with the processor time of all threads beside
// it, since the tables are filled on every core.

#include <benchmark/benchmark.h>


#include <vector>

#include "bench/cpu_seconds.h"
#include "model/dynamics.h"
#include "model/lift_setting.h"
#include "model/units.h"
#include "model/valve_motion.h"
#include "tables/motion_table.h"
#include "tables/train_table.h"
#include "web/lesson_data.h"

namespace {

using namespace velmirun;
namespace mech = velmirun::mechanism;

// Runs the loop and reports the processor seconds per iteration beside the wall time.
template <class Work>
void timed(benchmark::State& state, Work work) {
  const double before = bench::processCpuSeconds();
  for (auto _ : state) work();
  state.counters["cpu_s"] =
      benchmark::Counter((bench::processCpuSeconds() - before) / double(state.iterations()));
}

// One setting's events and peak, as every table and diagram makes them.
void BM_ValveMotion(benchmark::State& state) {
  timed(state, [] { benchmark::DoNotOptimize(mech::ValveMotion(mech::controlPieceAngleForSetting(1.37)).peakLift()); });
}
BENCHMARK(BM_ValveMotion)->Unit(benchmark::kMillisecond);

// One setting's float speed, on a motion made beforehand.
void BM_FloatSpeed(benchmark::State& state) {
  const mech::ValveMotion motion(mech::controlPieceAngleForSetting(1.37));
  timed(state, [&] { benchmark::DoNotOptimize(mech::TrainDynamics(motion).floatSpeed().engineRpm); });
}
BENCHMARK(BM_FloatSpeed)->Unit(benchmark::kMillisecond);

// The table command's rows: motion and train at the three levels, every 0.1°.
void BM_TableRows(benchmark::State& state) {
  const std::vector<double> settings{0.0, 1.0, 2.0};
  const mech::PhysicalScale scale = mech::defaultPhysicalScale();
  timed(state, [&] {
    const std::vector<mech::ValveMotion> motions = mech::motionsForSettings(settings);
    benchmark::DoNotOptimize(tool::motionTable(settings, motions, 0.1, scale).size());
    benchmark::DoNotOptimize(tool::trainTableOf(motions, 0.1, scale, {}).size());
  });
}
BENCHMARK(BM_TableRows)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The lesson page's data at the default scale: every table the page interpolates in.
void BM_LessonData(benchmark::State& state) {
  timed(state, [] { benchmark::DoNotOptimize(tool::lessonData(mech::defaultPhysicalScale()).size()); });
}
BENCHMARK(BM_LessonData)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
