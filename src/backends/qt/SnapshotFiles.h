#pragma once

#include <QImage>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/ui/Window.h"

namespace qtbackend {

// The snapshots of a headless run as PNG files. The window is drawn at once, on the run's own
// thread, since it reads the screens; encoding and writing the file, most of the work, happen
// on a thread of this writer's own while the run goes on. A run on virtual time cannot use the
// app's queues for that: they keep virtual time too.
class SnapshotFiles {
 public:
  SnapshotFiles();
  ~SnapshotFiles();
  SnapshotFiles(const SnapshotFiles&) = delete;
  SnapshotFiles& operator=(const SnapshotFiles&) = delete;

  // Draws the window as it looks at `time` and queues its file.
  bool write(const platform::Window& window, double time, const std::filesystem::path& png);
  // Waits until every queued file is written; how many could not be, each told on stderr.
  std::size_t finish();

 private:
  void writeQueued();

  std::mutex mutex_;  // guards the queue, the writer's state and the failure count
  std::condition_variable changed_;
  std::deque<std::pair<QImage, std::filesystem::path>> queue_;
  bool writing_ = false;
  bool closing_ = false;
  std::size_t failures_ = 0;
  std::thread writer_;
};

}  // namespace qtbackend
