// One virtual minute of the headless app with the default scenario: splash, observer with the
// virtual room camera at 30 frames per second, ghosts, speech written to WAV files, the taken
// picture. Snapshots are drawn by the program's toolkit, which the benchmarks do not link; the
// program's own timing of `umbrascope --headless --seconds 60` includes them.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/exec/Random.h"
#include "programs/headless/HeadlessRunner.h"

namespace {

namespace fs = std::filesystem;

constexpr double kVirtualMinute = 60.0;

// Each minute plays in a child process, as the program does: process-wide state such as the
// ghost counter starts afresh.
void BM_HeadlessMinute(benchmark::State& state) {
  const fs::path out = fs::temp_directory_path() / ("umbrascope-bench-" + std::to_string(getpid()));
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      // The app's own lines on standard output would land in the benchmark's report.
      std::freopen("/dev/null", "w", stdout);
      LaunchOptions options;
      options.headless = true;
      options.seconds = kVirtualMinute;
      options.outDir = out;
      options.startDate = 0;
      platform::Random::seed(1);
      headless::HeadlessRunner runner(options);
      headless::RunSummary summary;
      _exit(runner.run(&summary) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("the headless run failed");
    fs::remove_all(out);
  }
}
BENCHMARK(BM_HeadlessMinute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
