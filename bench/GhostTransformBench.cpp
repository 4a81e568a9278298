// A ghost's work for one camera frame: its placement from the device's pose, and its picture
// (placement on the frame, the 8-bit conversion and the blur of the region it touches), with
// and without a deformation step (at most 8 a second).
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <mutex>
#include <numbers>

#include "ghost/SVGhost.h"
#include "platform/exec/SimulatedExecutor.h"

namespace {

void benchmarkTransform(benchmark::State& state, bool deformEveryFrame) {
  auto executor = std::make_shared<platform::SimulatedExecutor>();
  platform::ScopedExecutor installed(executor);
  SVGhost ghost;
  ghost.setForm(0);
  ghost.setFormId(0);
  ghost.setDeathDate(ghost.bornDate() + 1000);
  // Upright, facing the ghost: it sits in the middle of the frame.
  ghost.setAngle(std::numbers::pi);
  std::deque<double> gx{0}, gy{0}, gz{0}, heading{180};
  std::mutex lock;
  ghost.setGravX(gx, gy, gz, heading, lock);
  executor->runFor(10);

  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  for (auto _ : state) {
    if (deformEveryFrame) executor->runFor(ghost.changeTime());
    benchmark::DoNotOptimize(ghost.transform(w, h));
  }
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

void BM_Transform(benchmark::State& state) { benchmarkTransform(state, false); }
BENCHMARK(BM_Transform)->Args({480, 360})->Args({1280, 720})->Unit(benchmark::kMicrosecond);

void BM_TransformWithDeformation(benchmark::State& state) { benchmarkTransform(state, true); }
BENCHMARK(BM_TransformWithDeformation)
    ->Args({480, 360})
    ->Args({1280, 720})
    ->Unit(benchmark::kMicrosecond);

void BM_Placement(benchmark::State& state) {
  auto executor = std::make_shared<platform::SimulatedExecutor>();
  platform::ScopedExecutor installed(executor);
  SVGhost ghost;
  ghost.setAngle(std::numbers::pi + 0.3);
  std::deque<double> gx{0.1}, gy{-0.9}, gz{0.2}, heading{170};
  std::mutex lock;
  for (auto _ : state) {
    ghost.setGravX(gx, gy, gz, heading, lock);
    benchmark::DoNotOptimize(ghost.currentPos());
  }
}
BENCHMARK(BM_Placement)->Unit(benchmark::kNanosecond);

}  // namespace
