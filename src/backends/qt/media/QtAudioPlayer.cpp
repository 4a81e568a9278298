/*
 * Plays a WAV sound through a QAudioSink that is driven on the GUI thread, whatever thread the
 * player is used from. create() checks that the device takes the format, resampling if it must,
 * and the constructor copies the samples into an Output. Starting, stopping and volume changes are
 * queued to the GUI thread as work that holds its own reference to the Output. The playing flag is
 * shared by both sides, and the sink's state changes drive the repeats.
 */
#include "backends/qt/media/QtAudioPlayer.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>

#include "backends/devices/Resampling.h"

namespace qtbackend {
namespace {

QAudioFormat formatOf(const platform::WavData& sound) {
  QAudioFormat format;
  format.setSampleRate(sound.sampleRate);
  format.setChannelCount(sound.channels);
  format.setSampleFormat(QAudioFormat::Int16);
  return format;
}

// QByteArray copies the bytes here, so the result does not depend on the local vector.
QByteArray pcmOf(const platform::WavData& sound) {
  const std::vector<std::int16_t> samples = sound.samplesInt16();
  return QByteArray(reinterpret_cast<const char*>(samples.data()),
                    static_cast<qsizetype>(samples.size() * sizeof(std::int16_t)));
}

bool onGuiThread() {
  return QCoreApplication::instance() &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Queued even when called on the GUI thread, so new work does not overtake work posted earlier.
// Without an application the work is dropped unrun.
template <typename Work>
void postToGui(Work work) {
  if (auto* app = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
  }
}

}  // namespace

// The GUI-thread side of a player: the sink and the buffer it reads. Every member function
// runs on the GUI thread.
class QtAudioPlayer::Output {
 public:
  Output(QByteArray pcm, QAudioFormat format, QAudioDevice device,
         std::shared_ptr<std::atomic<bool>> playing)
      : pcm_(std::move(pcm)),
        format_(format),
        device_(std::move(device)),
        playing_(std::move(playing)) {}

  void start(int loops, float volume) {
    // A sound that is being played goes on, with its loops and volume unchanged.
    if (sink_ && sink_->state() == QAudio::ActiveState) return;
    if (!sink_) {
      // The QBuffer reads pcm_ in place, so pcm_ must stay unchanged and outlive it.
      buffer_ = std::make_unique<QBuffer>(&pcm_);
      buffer_->open(QIODevice::ReadOnly);
      sink_ = std::make_unique<QAudioSink>(device_, format_);
      QObject::connect(sink_.get(), &QAudioSink::stateChanged, sink_.get(),
                       [this](QAudio::State state) { stateChanged(state); });
    }
    // Loops are repeats after the first run: 2 plays the sound three times, counting 2, 1, 0 and
    // then stopping.
    loopsLeft_ = loops;
    sink_->setVolume(volume);
    buffer_->seek(0);
    sink_->start(buffer_.get());
    // A device that could not be opened leaves the sink stopped, not always with a signal.
    if (sink_->state() == QAudio::StoppedState) *playing_ = false;
  }

  void halt() {
    // Cleared first, so that an idle signal around the stop cannot start another repeat.
    loopsLeft_ = 0;
    if (sink_) sink_->stop();
    *playing_ = false;
  }

  void setVolume(float volume) {
    if (sink_) sink_->setVolume(volume);
  }

 private:
  void stateChanged(QAudio::State state) {
    if (state != QAudio::IdleState) {
      if (state == QAudio::StoppedState) *playing_ = false;
      return;
    }
    // Idle: the buffer has run out.
    if (loopsLeft_ == 0) {
      // Stopping brings a further state change, to StoppedState, which clears playing_.
      sink_->stop();
      return;
    }
    // A negative count is not decremented, so it never reaches the stop above.
    if (loopsLeft_ > 0) --loopsLeft_;
    buffer_->seek(0);
    sink_->start(buffer_.get());
  }

  QByteArray pcm_;
  QAudioFormat format_;
  QAudioDevice device_;
  std::shared_ptr<std::atomic<bool>> playing_;
  // Qt objects, made by start() on the GUI thread: a player may be made on any thread.
  std::unique_ptr<QBuffer> buffer_;
  // Declared after the buffer it reads, so it is destroyed first.
  std::unique_ptr<QAudioSink> sink_;
  int loopsLeft_ = 0;  // -1: without end
};

std::shared_ptr<platform::AudioPlayer> QtAudioPlayer::create(
    std::shared_ptr<const platform::WavData> sound, const QAudioDevice& device,
    std::string* error) {
  if (device.isNull() || !QCoreApplication::instance()) {
    if (error) *error = "no audio output device";
    return nullptr;
  }
  if (!device.isFormatSupported(formatOf(*sound))) {
    // flite's 8 or 16 kHz is not every device's: the sound goes at the rate the device prefers.
    const int rate = device.preferredFormat().sampleRate();
    auto converted = std::make_shared<const platform::WavData>(devices::resampled(*sound, rate));
    if (rate <= 0 || !device.isFormatSupported(formatOf(*converted))) {
      if (error) {
        *error = device.description().toStdString() + " cannot play " +
                 std::to_string(sound->sampleRate) + " Hz sound";
      }
      return nullptr;
    }
    // The player is built on the converted copy; the caller's sound is left as it was.
    sound = std::move(converted);
  }
  return std::make_shared<QtAudioPlayer>(std::move(sound), device);
}

QtAudioPlayer::QtAudioPlayer(std::shared_ptr<const platform::WavData> sound,
                             const QAudioDevice& device)
    : AudioPlayer(std::move(sound)), playing_(std::make_shared<std::atomic<bool>>(false)) {
  // Qt's audio objects must also be destroyed on the GUI thread.
  output_ = std::shared_ptr<Output>(
      new Output(pcmOf(this->sound()), formatOf(this->sound()), device, playing_),
      [](Output* output) {
        // The last reference may go on another thread, and then the deletion is posted. With no
        // application left it happens in place.
        if (onGuiThread() || !QCoreApplication::instance()) {
          delete output;
        } else {
          postToGui([output] { delete output; });
        }
      });
}

QtAudioPlayer::~QtAudioPlayer() {
  // The posted work keeps the Output alive past the player until the sink has been halted.
  postToGui([output = output_] { output->halt(); });
}

void QtAudioPlayer::startPlaying() {
  *playing_ = true;
  // Loops and volume are read now, on the caller's thread, so the posted work does not touch the
  // player, which may be gone by then.
  postToGui([output = output_, loops = numberOfLoops(), volume = volume()] {
    output->start(loops, volume);
  });
}

void QtAudioPlayer::stopPlaying() {
  *playing_ = false;
  postToGui([output = output_] { output->halt(); });
}

bool QtAudioPlayer::isPlaying() const { return *playing_; }

void QtAudioPlayer::volumeChanged() {
  postToGui([output = output_, volume = volume()] { output->setVolume(volume); });
}

}  // namespace qtbackend
