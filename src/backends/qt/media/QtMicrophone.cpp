/*
 * Records mono 16-bit sound with a QAudioSource on the GUI thread and hands it out in blocks of
 * kFramesPerBuffer frames. open() must come first: it settles the sample rate and makes the Input,
 * without which delivery does nothing and captureAudio() throws. beginDelivery() and endDelivery()
 * post the start and stop to the GUI thread, where arriving bytes are appended to a backlog under
 * a mutex. captureAudio() takes the complete blocks from that backlog on the caller's thread and
 * wraps them as sample buffers.
 */
#include "backends/qt/media/QtMicrophone.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>

#include "platform/exec/Clock.h"

namespace qtbackend {
namespace {

// The sound is mono, so a frame is one sample.
constexpr std::size_t kBytesPerFrame = sizeof(std::int16_t);
// Recorded sound nobody takes is dropped beyond this, oldest first.
constexpr double kMaxBacklogSeconds = 2.0;

QAudioFormat monoInt16(int sampleRate) {
  QAudioFormat format;
  format.setSampleRate(sampleRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  return format;
}

template <typename Work>
void postToGui(Work work) {
  if (auto* app = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
  }
}

}  // namespace

// The GUI-thread side: the source and the bytes it has recorded. start() and stop() run on
// the GUI thread; take() on the session's microphone queue.
class QtMicrophone::Input {
 public:
  Input(QAudioDevice device, int sampleRate)
      : device_(std::move(device)), sampleRate_(sampleRate) {}

  void start() {
    if (source_) return;
    {
      std::lock_guard lock(mutex_);
      // Sound left over from an earlier delivery is discarded, so that a new one does not begin
      // with it.
      recorded_.clear();
    }
    source_ = std::make_unique<QAudioSource>(device_, monoInt16(sampleRate_));
    QIODevice* io = source_->start();
    if (!io) return;
    // The source is the context object, so the connection ends when stop() destroys it.
    QObject::connect(io, &QIODevice::readyRead, source_.get(), [this, io] { keep(io->readAll()); });
  }

  void stop() {
    if (source_) source_->stop();
    source_.reset();
  }

  // The complete blocks recorded so far.
  std::vector<std::vector<std::uint8_t>> take() {
    // A block is 2048 bytes: with 5000 recorded, two blocks go out and 904 bytes wait for the next
    // call.
    const std::size_t blockBytes = kFramesPerBuffer * kBytesPerFrame;
    std::vector<std::vector<std::uint8_t>> blocks;
    std::lock_guard lock(mutex_);
    std::size_t used = 0;
    for (; recorded_.size() - used >= blockBytes; used += blockBytes) {
      blocks.emplace_back(recorded_.begin() + static_cast<std::ptrdiff_t>(used),
                          recorded_.begin() + static_cast<std::ptrdiff_t>(used + blockBytes));
    }
    recorded_.erase(recorded_.begin(), recorded_.begin() + static_cast<std::ptrdiff_t>(used));
    return blocks;
  }

 private:
  void keep(const QByteArray& bytes) {
    // At 44100 Hz this comes to 88200 frames, or 176400 bytes.
    const auto maxBytes =
        static_cast<std::size_t>(kMaxBacklogSeconds * sampleRate_) * kBytesPerFrame;
    std::lock_guard lock(mutex_);
    recorded_.insert(recorded_.end(), bytes.begin(), bytes.end());
    if (recorded_.size() > maxBytes) {
      // Drop whole frames so that samples stay aligned.
      const std::size_t excess = (recorded_.size() - maxBytes) / kBytesPerFrame * kBytesPerFrame;
      recorded_.erase(recorded_.begin(), recorded_.begin() + static_cast<std::ptrdiff_t>(excess));
    }
  }

  const QAudioDevice device_;
  const int sampleRate_;
  std::unique_ptr<QAudioSource> source_;
  std::mutex mutex_;  // guards recorded_, filled on the GUI thread
  std::vector<std::uint8_t> recorded_;
};

std::shared_ptr<QtMicrophone> QtMicrophone::defaultMicrophone() {
  const QAudioDevice device = QMediaDevices::defaultAudioInput();
  // Null tells the caller that there is no input device. A microphone that is returned still has
  // to be opened.
  if (device.isNull()) return nullptr;
  return std::make_shared<QtMicrophone>(device);
}

QtMicrophone::QtMicrophone(QAudioDevice device) : device_(std::move(device)) {}

QtMicrophone::~QtMicrophone() {
  // The posted work holds the Input, which therefore outlives this object until its source has
  // been stopped on the GUI thread.
  if (input_) postToGui([input = input_] { input->stop(); });
}

std::string QtMicrophone::localizedName() const { return device_.description().toStdString(); }

// Checks formats and makes the Input; recording itself begins with beginDelivery(). Opening again
// after a success changes nothing.
platform::Problem QtMicrophone::open() {
  if (input_) return platform::Problem::none();
  // 44100 Hz is tried first, then the rate the device prefers. A rate of zero or less is passed
  // over.
  for (int rate : {44100, device_.preferredFormat().sampleRate()}) {
    if (rate > 0 && device_.isFormatSupported(monoInt16(rate))) {
      sampleRate_ = rate;
      input_ = std::make_shared<Input>(device_, rate);
      return platform::Problem::none();
    }
  }
  return platform::Problem("the microphone cannot record mono 16-bit sound");
}

double QtMicrophone::deliveryInterval() const {
  // 1024 frames at 44100 Hz last about 23 ms. That rate also stands in until open() has chosen
  // one, which avoids dividing by zero.
  return static_cast<double>(kFramesPerBuffer) / (sampleRate_ > 0 ? sampleRate_ : 44100);
}

void QtMicrophone::beginDelivery() {
  if (input_) postToGui([input = input_] { input->start(); });
}

void QtMicrophone::endDelivery() {
  if (input_) postToGui([input = input_] { input->stop(); });
}

std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> QtMicrophone::captureAudio() {
  if (!input_) throw platform::CaptureDeviceError("the microphone is not open");
  const auto description = platform::AudioStreamDescription::linearPcm(sampleRate_, 1, 16, false);
  std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> buffers;
  // Each buffer is stamped with the time it is taken here, so blocks that waited together get
  // nearly the same time. With no complete block recorded the answer is empty.
  for (auto& block : input_->take()) {
    buffers.push_back(platform::CaptureSampleBuffer::audio(
        description, std::move(block), kFramesPerBuffer, platform::Clock::now()));
  }
  return buffers;
}

}  // namespace qtbackend
