// A virtual minute of the demo played by the program as a user starts it, in a child process
// each time (process-wide state such as the ghost counter starts afresh): with a snapshot every
// second (the default), without snapshots, and recorded as a 640x1136 movie without snapshots.
// The time is the whole process's; the counter `minute_s` is the program's own measure of the
// run, from the app's launch to the last file written, so what is left is the process's start
// (loading its shared libraries) and end.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the program for a virtual minute with `extra` options after the common ones; the wall
// seconds the program says the run took, nothing if it failed.
std::optional<double> playMinute(const fs::path& out, std::vector<std::string> extra) {
  std::vector<std::string> arguments = {
      UMBRASCOPE_PROGRAM,     "--headless", "--seed", "1", "--seconds", "60", "--out",
      (out / "run").string(), "--overwrite"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const fs::path report = out.string() + ".out";
  const pid_t child = fork();
  if (child == 0) {
    // The app's own lines on standard output would land in the benchmark's report.
    if (!std::freopen(report.c_str(), "w", stdout)) _exit(127);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(UMBRASCOPE_PROGRAM, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::optional<double> played;
  if (std::FILE* lines = std::fopen(report.c_str(), "r")) {
    char line[256];
    double virtualSeconds = 0, wallSeconds = 0;
    while (std::fgets(line, sizeof line, lines)) {
      if (std::sscanf(line, "umbrascope: played %lf virtual seconds in %lf s of wall time",
                      &virtualSeconds, &wallSeconds) == 2)
        played = wallSeconds;
    }
    std::fclose(lines);
  }
  fs::remove(report);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return played;
}

void benchmarkMinute(benchmark::State& state, const std::vector<std::string>& extra) {
  const fs::path out = fs::temp_directory_path() / ("umbrascope-bench-" + std::to_string(getpid()));
  double minutes = 0;
  for (auto _ : state) {
    const auto played = playMinute(out, extra);
    if (!played) state.SkipWithError("the run failed");
    minutes += played.value_or(0);
    fs::remove_all(out);
  }
  state.counters["minute_s"] = benchmark::Counter(minutes, benchmark::Counter::kAvgIterations);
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
