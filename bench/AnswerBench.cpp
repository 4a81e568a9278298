// The level of one 1024-sample microphone buffer, as the spiritism screen measures every
// buffer on its audio queue while the main thread waits to draw it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <opencv2/core.hpp>

#include "spiritism/SVAnswerLevel.h"

namespace {

void BM_AnswerLevel(benchmark::State& state) {
  cv::Mat_<float> buffer(1, 1024);
  for (int i = 0; i < buffer.cols; ++i) {
    buffer(0, i) = static_cast<float>(std::round(4000 * std::sin(i * 0.07)));
  }
  for (auto _ : state) {
    const SVAnswerLevel measured = SVAnswerLevel::measure(buffer);
    benchmark::DoNotOptimize(measured.level);
  }
  state.SetItemsProcessed(state.iterations() * buffer.cols);
}
BENCHMARK(BM_AnswerLevel);

}  // namespace
