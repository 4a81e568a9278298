/*
 * Ties the players a backend supplies to the shared record of played sounds. play(), stop() and
 * setVolume() act on the player first, through its virtual hooks, and then report to PlayedSounds
 * under the player's address. create() hands the sound to the installed platform and, when that
 * gives no player, falls back to a silent one that works out from the clock whether it is still
 * playing.
 */
#include "platform/media/AudioPlayer.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "platform/Platform.h"
#include "platform/exec/Clock.h"
#include "platform/media/PlayedSounds.h"
#include "platform/system/Log.h"

namespace platform {
namespace {

// Stands in for the output the machine does not have: keeps the time a real player would.
class SilentAudioPlayer final : public AudioPlayer {
 public:
  explicit SilentAudioPlayer(std::shared_ptr<const WavData> sound)
      : AudioPlayer(std::move(sound)) {}

  void startPlaying() override {
    std::lock_guard lock(mutex_);
    if (playingLocked()) return;
    // The end is fixed here, so a loop count changed during a play counts from the next start.
    endTime_ = playbackEnd(Clock::now());
    started_ = true;
  }
  void stopPlaying() override {
    std::lock_guard lock(mutex_);
    started_ = false;
  }
  bool isPlaying() const override {
    std::lock_guard lock(mutex_);
    return playingLocked();
  }

 private:
  // Call with mutex_ held. No timer ends a play: once the clock passes endTime_ this turns false,
  // though started_ stays true.
  bool playingLocked() const { return started_ && Clock::now() < endTime_; }

  mutable std::mutex mutex_;  // guards started_ and endTime_
  bool started_ = false;
  double endTime_ = 0;
};

void warnNoOutputOnce(Platform& platform, const std::string& why) {
  if (!platform.takeNoAudioOutputNotice()) return;
  Log::system("WARNING: no audio output, sound is off" + (why.empty() ? "" : " (" + why + ")"));
}

}  // namespace

AudioPlayer::AudioPlayer(std::shared_ptr<const WavData> sound) : sound_(std::move(sound)) {}

// The derived part is already gone, so stopPlaying() cannot be called here; only the record is
// closed. After a stop() there is no entry left and nothing is reported.
AudioPlayer::~AudioPlayer() { PlayedSounds::current()->stopped(this); }

void AudioPlayer::play() {
  if (isPlaying()) return;
  startPlaying();
  PlayedSounds::current()->started(this, {sound_, {}, Clock::now(), volume(), numberOfLoops()});
}

void AudioPlayer::stop() {
  stopPlaying();
  PlayedSounds::current()->stopped(this);
}

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::filesystem::path& file,
                                                 std::string* error) {
  std::optional<WavData> wav = readWav(file, error);
  if (!wav) return nullptr;
  return create(std::make_shared<const WavData>(std::move(*wav)));
}

std::shared_ptr<AudioPlayer> AudioPlayer::create(std::shared_ptr<const WavData> sound) {
  const auto platform = Platform::current();
  std::string why;
  // The sound is copied rather than moved, as the silent player below still needs it.
  if (auto player = platform->createAudioPlayer(sound, &why)) return player;
  warnNoOutputOnce(*platform, why);
  return std::make_shared<SilentAudioPlayer>(std::move(sound));
}

void AudioPlayer::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  volumeChanged();
  PlayedSounds::current()->volumeChanged(this, volume_);
}

// A 2-second sound with 2 loops started at 10 ends at 10 + 2 * 3 = 16. The atomic count is read
// once, so the test and the product use the same value.
double AudioPlayer::playbackEnd(double startTime) const {
  const int loops = numberOfLoops_;
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return startTime + duration() * (loops + 1);
}

}  // namespace platform
