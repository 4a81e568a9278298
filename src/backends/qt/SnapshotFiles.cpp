#include "backends/qt/SnapshotFiles.h"

#include <QBuffer>
#include <QImageWriter>

#include "platform/system/FileWriting.h"

namespace qtbackend {
namespace {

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

void SnapshotFiles::write(const QImage& picture, const std::filesystem::path& png, Done done) {
  std::unique_lock lock(mutex_);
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
    if (queue_.empty()) return;
    Queued next = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    changed_.notify_all();
    lock.unlock();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter encoder(&buffer, "png");
    encoder.setQuality(kPngQuality);
    std::optional<std::string> error;
    if (!encoder.write(next.picture)) {
      error = "cannot encode " + next.png.string() + ": " + encoder.errorString().toStdString();
    } else if (const auto written = platform::writeFileAtomically(
                   next.png,
                   std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
               !written) {
      error = written.error;
    }
    if (next.done) next.done(error);
    lock.lock();
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace qtbackend
