#include "backends/qt/drawing/SnapshotFiles.h"

#include "platform/imaging/PngFiles.h"
#include "platform/system/FileWriting.h"
#include "platform/system/Problem.h"

namespace qtbackend {
namespace {

// Drawn pictures waiting for their files, at most: a few megabytes each.
constexpr std::size_t kMostWaiting = 8;

// A drawn picture as PNG bytes, made for speed: libdeflate's fastest level over rows each told
// as the difference from the row above, which suits drawn screens; or why it cannot.
platform::Problem encodeSnapshot(const QImage& picture, std::string& bytes) {
  const QImage rgb = picture.format() == QImage::Format_RGB32
                         ? picture
                         : picture.convertToFormat(QImage::Format_RGB32);
  if (rgb.isNull()) return platform::Problem("an empty picture");
  // RGB32 pixels are blue, green, red and an unused byte in memory.
  const cv::Mat pixels(rgb.height(), rgb.width(), CV_8UC4, const_cast<uchar*>(rgb.constBits()),
                       static_cast<std::size_t>(rgb.bytesPerLine()));
  return platform::encodePng(
      pixels, bytes,
      {.rowsAsDifferenceFromAbove = true, .compressionLevel = 1, .fourthByteIsPadding = true});
}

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
    std::string bytes;
    std::optional<std::string> error;
    if (const auto encoded = encodeSnapshot(next.picture, bytes); encoded.failed()) {
      error = "cannot encode " + next.png.string() + ": " + encoded.message();
    } else if (const auto written = platform::writeFileAtomically(next.png, bytes); !written) {
      error = written.error;
    }
    if (next.done) next.done(error);
    lock.lock();
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace qtbackend
