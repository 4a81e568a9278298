#include <benchmark/benchmark.h>

#include <memory>

#include "platform/exec/SimulatedExecutor.h"
#include "platform/exec/Timer.h"

namespace {

// Ten virtual minutes of a 1/30 s timer on the simulated executor: the cost of virtual time.
void BM_VirtualTenMinutesOfFrameTimer(benchmark::State& state) {
  for (auto _ : state) {
    auto executor = std::make_shared<platform::SimulatedExecutor>();
    platform::ScopedExecutor installed(executor);
    int frames = 0;
    auto timer = platform::Timer::scheduled(1.0 / 30, true, [&] { ++frames; });
    executor->runUntil(600);
    timer->invalidate();
    benchmark::DoNotOptimize(frames);
  }
}
BENCHMARK(BM_VirtualTenMinutesOfFrameTimer)->Unit(benchmark::kMillisecond);

}  // namespace
