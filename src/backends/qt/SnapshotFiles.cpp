/*
 * Hands pictures from the caller to one writer thread, which encodes and writes them in the order
 * queued. One mutex guards the queue and flags, and one condition variable wakes writer and
 * waiting callers alike.
 */
#include "backends/qt/SnapshotFiles.h"

#include "backends/qt/PngEncoding.h"
#include "platform/system/FileWriting.h"

namespace qtbackend {
namespace {

// Drawn pictures waiting for their files, at most: a few megabytes each.
constexpr std::size_t kMostWaiting = 8;

}  // namespace

SnapshotFiles::SnapshotFiles() : writer_([this] { writeQueued(); }) {}

SnapshotFiles::~SnapshotFiles() {
  finish();
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void SnapshotFiles::write(const QImage& picture, const std::filesystem::path& png, Done done) {
  std::unique_lock lock(mutex_);
  // The picture being written has already left the queue, so up to nine can be held at once.
  changed_.wait(lock, [this] { return queue_.size() < kMostWaiting; });
  queue_.push_back({picture, png, std::move(done)});
  changed_.notify_all();
}

void SnapshotFiles::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void SnapshotFiles::writeQueued() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
    // Closing ends the thread only once the queue is empty.
    if (queue_.empty()) return;
    Queued next = std::move(queue_.front());
    queue_.pop_front();
    // Set under the same lock as the pop, so finish() cannot miss the picture in hand.
    writing_ = true;
    changed_.notify_all();
    lock.unlock();
    std::string bytes;
    std::optional<std::string> error;
    if (const auto failure = encodePng(next.picture, bytes)) {
      error = "cannot encode " + next.png.string() + ": " + *failure;
    } else if (const auto written = platform::writeFileAtomically(next.png, bytes); !written) {
      error = written.error;
    }
    // Called unlocked but before writing_ clears, so finish() also waits for it; calling finish()
    // from `done` would block forever.
    if (next.done) next.done(error);
    lock.lock();
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace qtbackend
