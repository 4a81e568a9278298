#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A virtual minute of the demo played by the program as a user starts it, without snapshots,
// then the same minute recorded as a 640x1136 movie: the movie's cost is the difference.
void BM_HeadlessMinuteMovie(benchmark::State& state) {
  const bool movie = state.range(0) != 0;
  const fs::path out = fs::temp_directory_path() / ("umbrascope-bench-" + std::to_string(getpid()));
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      std::freopen("/dev/null", "w", stdout);
      const std::string folder = (out / "run").string();
      const std::string file = (out / "run.mp4").string();
      if (movie) {
        execl(UMBRASCOPE_PROGRAM, UMBRASCOPE_PROGRAM, "--headless", "--seed", "1", "--seconds",
              "60", "--snapshot-every", "1000", "--out", folder.c_str(), "--overwrite", "--video",
              file.c_str(), static_cast<char*>(nullptr));
      } else {
        execl(UMBRASCOPE_PROGRAM, UMBRASCOPE_PROGRAM, "--headless", "--seed", "1", "--seconds",
              "60", "--snapshot-every", "1000", "--out", folder.c_str(), "--overwrite",
              static_cast<char*>(nullptr));
      }
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the run failed");
    fs::remove_all(out);
  }
  state.SetLabel(movie ? "with a movie" : "without a movie");
}
BENCHMARK(BM_HeadlessMinuteMovie)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
