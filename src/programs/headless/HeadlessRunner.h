#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/ui/Window.h"
#include "programs/options/LaunchOptions.h"

namespace headless {

// Draws the window as it looks at a virtual time into a PNG file; given by the program, since
// drawing text needs a toolkit.
using SnapshotWriter = std::function<bool(const platform::Window& window, double time,
                                          const std::filesystem::path& png)>;

struct RunSummary {
  std::size_t events = 0;
  std::size_t snapshots = 0;
  std::size_t ghosts = 0;
  std::size_t words = 0;
  std::size_t answers = 0;
  std::size_t pictures = 0;
  double virtualSeconds = 0;
  double wallSeconds = 0;
};

// Plays the whole app on virtual time and writes what a person would have seen and heard into
// the output folder: snapshots/, events.jsonl.
class HeadlessRunner {
 public:
  HeadlessRunner(LaunchOptions options, SnapshotWriter snapshots);
  // Returns false, with a message on stderr, when the output folder cannot be made.
  bool run(RunSummary* summary);

 private:
  LaunchOptions options_;
  SnapshotWriter snapshots_;
};

// The output folder of a run: --out, or out/headless.
std::filesystem::path outputFolder(const LaunchOptions& options);

// The headless program: plays the run, prints the summary (and the frame statistics when
// asked); answers the exit code.
int runProgram(const LaunchOptions& options, SnapshotWriter snapshots);

}  // namespace headless
