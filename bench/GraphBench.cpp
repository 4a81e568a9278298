// One drawing pass of the graph view over a 1000-point series (the length of a long spiritism
// recording), painted into a recorded picture, the caller's label clearing included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <list>

#include "kr/graph/KRGraphPicture.h"
#include "kr/graph/KRGraphView.h"

namespace {

void BM_GraphPass(benchmark::State& state) {
  auto graph = std::make_shared<KRGraphView>(platform::Rect(0, 0, 300, 200));
  graph->awakeFromNib();
  graph->setNbGraduation(5);
  std::list<double> levels;
  for (int k = 0; k < 1000; ++k) levels.push_back(0.5 + 0.5 * std::sin(k * 0.05));
  graph->setGraphWithList(levels, std::nullopt);
  KRGraphPicture picture;
  for (auto _ : state) {
    for (const auto& label : std::vector(graph->subviews())) label->removeFromSuperview();
    picture.clear();
    graph->drawRect(picture, graph->bounds());
    benchmark::DoNotOptimize(picture.isEmpty());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GraphPass);

}  // namespace
