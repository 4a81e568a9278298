#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/media/AudioPlayer.h"

namespace devices {

// The audio output of the headless runner and of tests: nothing is heard, every play is kept
// with its sound and its times on the app's clock, and the player keeps time as a real one.
class RecordingAudioPlayer final : public platform::AudioPlayer {
 public:
  struct Playback {
    std::shared_ptr<const platform::WavData> sound;
    double startTime = 0;            // Clock::now() at play()
    std::optional<double> stopTime;  // when stop() cut it off
    float volume = 1;
    int numberOfLoops = 0;
  };

  // What the journal keeps of each play: tests look at the sounds; a long headless run needs
  // only the times, and keeping every sound would make it grow without end.
  enum class Keep { SoundsAndTimes, TimesOnly };

  // Every play of the players that share it, in the order they started.
  class Journal {
   public:
    explicit Journal(Keep keep) : keep_(keep) {}
    std::vector<Playback> playbacks() const;

   private:
    friend class RecordingAudioPlayer;
    std::size_t add(Playback playback);
    void markStopped(std::size_t index, double time);

    const Keep keep_;
    mutable std::mutex mutex_;  // guards playbacks_
    std::vector<Playback> playbacks_;
  };

  RecordingAudioPlayer(std::shared_ptr<const platform::WavData> sound,
                       std::shared_ptr<Journal> journal);

  bool isPlaying() const override;

 protected:
  void startPlaying() override;
  void stopPlaying() override;

 private:
  bool playingLocked() const;

  std::shared_ptr<Journal> journal_;
  mutable std::mutex mutex_;            // guards the current play below
  std::optional<std::size_t> current_;  // its entry in the journal
  double endTime_ = 0;
};

}  // namespace devices
