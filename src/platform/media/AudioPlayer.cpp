#include "platform/media/AudioPlayer.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "platform/exec/Clock.h"
#include "platform/system/Log.h"

namespace platform {
namespace {

struct FactoryState {
  std::mutex mutex;
  AudioPlayer::Factory factory;
  bool warnedNoOutput = false;
};

FactoryState& factoryState() {
  static FactoryState state;
  return state;
}

// Stands in for the output the machine does not have: keeps the time a real player would.
class SilentAudioPlayer final : public AudioPlayer {
 public:
  explicit SilentAudioPlayer(std::shared_ptr<const WavData> sound)
      : AudioPlayer(std::move(sound)) {}

  void play() override {
    std::lock_guard lock(mutex_);
    if (playingLocked()) return;
    endTime_ = playbackEnd(Clock::now());
    started_ = true;
  }
  void stop() override {
    std::lock_guard lock(mutex_);
    started_ = false;
  }
  bool isPlaying() const override {
    std::lock_guard lock(mutex_);
    return playingLocked();
  }

 private:
  bool playingLocked() const { return started_ && Clock::now() < endTime_; }

  mutable std::mutex mutex_;  // guards started_ and endTime_
  bool started_ = false;
  double endTime_ = 0;
};

void warnNoOutputOnce(FactoryState& state, const std::string& why) {
  {
    std::lock_guard lock(state.mutex);
    if (state.warnedNoOutput) return;
    state.warnedNoOutput = true;
  }
  Log::system("WARNING: no audio output, sound is off" + (why.empty() ? "" : " (" + why + ")"));
}

}  // namespace

AudioPlayer::AudioPlayer(std::shared_ptr<const WavData> sound) : sound_(std::move(sound)) {}

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::filesystem::path& file,
                                                 std::string* error) {
  std::optional<WavData> wav = readWav(file, error);
  if (!wav) return nullptr;
  auto sound = std::make_shared<const WavData>(std::move(*wav));

  FactoryState& state = factoryState();
  Factory factory;
  {
    std::lock_guard lock(state.mutex);
    factory = state.factory;
  }
  std::string why;
  if (factory) {
    if (auto player = factory(sound, &why)) return player;
  }
  warnNoOutputOnce(state, why);
  return std::make_shared<SilentAudioPlayer>(std::move(sound));
}

void AudioPlayer::setFactory(Factory factory) {
  FactoryState& state = factoryState();
  std::lock_guard lock(state.mutex);
  state.factory = std::move(factory);
  state.warnedNoOutput = false;
}

void AudioPlayer::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  volumeChanged();
}

double AudioPlayer::playbackEnd(double startTime) const {
  const int loops = numberOfLoops_;
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return startTime + duration() * (loops + 1);
}

}  // namespace platform
