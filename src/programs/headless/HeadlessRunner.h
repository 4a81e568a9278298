#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backends/video/VideoFrame.h"
#include "platform/imaging/Image.h"
#include "platform/ui/Window.h"
#include "programs/options/LaunchOptions.h"

namespace headless {

// Told, on any thread, whether a snapshot's file was written (no error) or not.
using SnapshotDone = std::function<void(const std::optional<std::string>& error)>;

// What needs a toolkit to draw text, given by the program: the window as it looks at a virtual
// time into a PNG file (written later; `finishSnapshots` waits for every one) or as a frame of
// the movie, at `scale` pixels a point, and the picture of a view. Without them a run takes no
// snapshots, records no movie and the app cannot make pictures of its views.
struct Drawing {
  std::function<void(const platform::Window& window, double time, const std::filesystem::path& png,
                     SnapshotDone done)>
      snapshots;
  std::function<void()> finishSnapshots;
  std::function<video::VideoFrame(const platform::Window& window, double time, double scale)> frame;
  std::function<std::shared_ptr<const platform::Image>(const platform::View& view)> renderView;
};

struct RunSummary {
  std::size_t events = 0;
  std::size_t snapshots = 0;
  std::size_t ghosts = 0;
  std::size_t words = 0;
  std::size_t answers = 0;
  std::size_t pictures = 0;
  double virtualSeconds = 0;
  double wallSeconds = 0;
  std::string video;  // what the movie holds, or why there is none; empty without --video
  std::string lost;   // what could not be written; empty when nothing was lost
};

// Plays the whole app on virtual time and writes what a person would have seen and heard into
// the output folder: snapshots/, events.jsonl.
class HeadlessRunner {
 public:
  explicit HeadlessRunner(LaunchOptions options, Drawing drawing = {});
  // Returns false, with a message on stderr, when the run could not start.
  bool run(RunSummary* summary);

 private:
  LaunchOptions options_;
  Drawing drawing_;
};

// The output folder of a run: --out, or out/headless.
std::filesystem::path outputFolder(const LaunchOptions& options);

// The headless program: plays the run, prints the summary (and the frame statistics when
// asked); answers the exit code.
int runProgram(const LaunchOptions& options, Drawing drawing);

}  // namespace headless
