#include "backends/qt/SnapshotFiles.h"

#include <QImageWriter>
#include <cstdio>

#include "backends/qt/DesktopWindow.h"

namespace qtbackend {
namespace {

// Snapshots are drawn at twice the screen's size, as on a phone's display.
constexpr double kScale = 2.0;
// zlib's fastest level: a third of the default's time for files about 30 % larger.
constexpr int kPngQuality = 80;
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

bool SnapshotFiles::write(const platform::Window& window, double time,
                          const std::filesystem::path& png) {
  QImage picture = renderWindow(window, time, kScale);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.size() < kMostWaiting; });
  queue_.emplace_back(std::move(picture), png);
  changed_.notify_all();
  return true;
}

std::size_t SnapshotFiles::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
  return failures_;
}

void SnapshotFiles::writeQueued() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
    if (queue_.empty()) return;
    auto [picture, png] = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    changed_.notify_all();
    lock.unlock();
    QImageWriter file(QString::fromStdString(png.string()), "png");
    file.setQuality(kPngQuality);
    const bool written = file.write(picture);
    if (!written) {
      std::fprintf(stderr, "umbrascope: snapshot %s not written: %s\n", png.c_str(),
                   file.errorString().toStdString().c_str());
    }
    lock.lock();
    if (!written) ++failures_;
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace qtbackend
