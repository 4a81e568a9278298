// A virtual minute of the demo played by the program as a user starts it, in a child process
// each time (process-wide state such as the ghost counter starts afresh): with a snapshot every
// second (the default), without snapshots, and recorded as a 640x1136 movie without snapshots.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the program for a virtual minute with `extra` options after the common ones; false if
// it failed.
bool playMinute(const fs::path& out, std::vector<std::string> extra) {
  std::vector<std::string> arguments = {
      UMBRASCOPE_PROGRAM,     "--headless", "--seed", "1", "--seconds", "60", "--out",
      (out / "run").string(), "--overwrite"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const pid_t child = fork();
  if (child == 0) {
    // The app's own lines on standard output would land in the benchmark's report.
    std::freopen("/dev/null", "w", stdout);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(UMBRASCOPE_PROGRAM, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void benchmarkMinute(benchmark::State& state, const std::vector<std::string>& extra) {
  const fs::path out = fs::temp_directory_path() / ("umbrascope-bench-" + std::to_string(getpid()));
  for (auto _ : state) {
    if (!playMinute(out, extra)) state.SkipWithError("the run failed");
    fs::remove_all(out);
  }
}

// Snapshots are drawn by the toolkit and written on a thread of their own.
void BM_HeadlessMinute(benchmark::State& state) {
  const bool snapshots = state.range(0) != 0;
  benchmarkMinute(state, {"--snapshot-every", snapshots ? "1" : "1000"});
}
BENCHMARK(BM_HeadlessMinute)
    ->ArgName("snapshots")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The movie's cost is the difference from BM_HeadlessMinute/snapshots:0.
void BM_HeadlessMinuteMovie(benchmark::State& state) {
  const fs::path movie =
      fs::temp_directory_path() / ("umbrascope-bench-" + std::to_string(getpid()) + ".mp4");
  benchmarkMinute(state, {"--snapshot-every", "1000", "--video", movie.string()});
  fs::remove(movie);
}
BENCHMARK(BM_HeadlessMinuteMovie)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
