#pragma once

#include <QImage>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qtbackend {

// The snapshots of a headless run as PNG files, from pictures of the window drawn on the run's
// own thread (it reads the screens); encoding and writing the file, most of the work, happen
// on a thread of this writer's own while the run goes on. A run on virtual time cannot use the
// app's queues for that: they keep virtual time too. Files are written whole or not at all.
class SnapshotFiles {
 public:
  // Told on the writer's thread, once the file is written (no error) or could not be.
  using Done = std::function<void(const std::optional<std::string>& error)>;

  SnapshotFiles();
  ~SnapshotFiles();
  SnapshotFiles(const SnapshotFiles&) = delete;
  SnapshotFiles& operator=(const SnapshotFiles&) = delete;

  // Queues the file of a picture of the window.
  void write(const QImage& picture, const std::filesystem::path& png, Done done);
  // Waits until every queued file is written or given up.
  void finish();

 private:
  void writeQueued();

  struct Queued {
    QImage picture;
    std::filesystem::path png;
    Done done;
  };

  std::mutex mutex_;  // guards the queue and the writer's state
  std::condition_variable changed_;
  std::deque<Queued> queue_;
  bool writing_ = false;
  bool closing_ = false;
  std::thread writer_;
};

}  // namespace qtbackend
