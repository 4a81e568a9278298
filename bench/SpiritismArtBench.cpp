// The spiritism screen's pictures, drawn when the screen first opens.
#include <benchmark/benchmark.h>

#include "spiritism/SVSpiritismArt.h"

namespace {

void BM_SpiritismArt(benchmark::State& state) {
  for (auto _ : state) {
    const SVSpiritismArt art;
    benchmark::DoNotOptimize(art.board);
  }
}
BENCHMARK(BM_SpiritismArt)->Unit(benchmark::kMillisecond);

}  // namespace
