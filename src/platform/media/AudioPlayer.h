#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/system/WavFile.h"

namespace platform {

// A player of one WAV sound, read whole when the player is created, so the file may be
// removed as soon as creation returns. Its operations may be called from any thread.
//
// The installed platform makes the players. When it has no audio output, players are still
// made: they are silent, keep time on Clock like a sounding one, and the missing output is
// written to the system log once for each platform installed.
class AudioPlayer {
 public:
  // nullptr, with the reason in `error`, when the file is missing or is no sound WavFile reads.
  [[nodiscard]] static std::shared_ptr<AudioPlayer> create(const std::filesystem::path& file,
                                                           std::string* error);
  // A player of a sound already in memory (one made from another, say); never nullptr.
  static std::shared_ptr<AudioPlayer> create(std::shared_ptr<const WavData> sound);

  virtual ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // Plays from the start; nothing while it is already playing.
  void play();
  // Cuts the sound off at once.
  void stop();
  virtual bool isPlaying() const = 0;

  // Seconds of one pass through the sound.
  double duration() const { return sound_->duration(); }
  const WavData& sound() const { return *sound_; }
  const std::shared_ptr<const WavData>& soundData() const { return sound_; }

  // 0 (silent) to 1 (as recorded).
  void setVolume(float volume);
  float volume() const { return volume_; }
  // Repeats after the first pass: n plays n + 1 times, -1 repeats until stopped. Taken when
  // play() starts.
  void setNumberOfLoops(int loops) { numberOfLoops_ = loops; }
  int numberOfLoops() const { return numberOfLoops_; }

 protected:
  explicit AudioPlayer(std::shared_ptr<const WavData> sound);
  // What a backend does for play() and stop().
  virtual void startPlaying() = 0;
  virtual void stopPlaying() = 0;
  // For backends that apply a new volume to a sound already playing.
  virtual void volumeChanged() {}
  // Clock time at which a play started at `startTime` runs out (infinite when it repeats
  // without end).
  double playbackEnd(double startTime) const;

 private:
  std::shared_ptr<const WavData> sound_;
  std::atomic<float> volume_{1.0f};
  std::atomic<int> numberOfLoops_{0};
};

}  // namespace platform
