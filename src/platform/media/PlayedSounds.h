#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/system/WavFile.h"

namespace platform {

// One play the app started: the sound itself (a WAV player's), or the file a media player
// streams.
struct PlayedSound {
  std::shared_ptr<const WavData> wav;
  std::filesystem::path file;
  double startTime = 0;  // Clock::now() when the play started
  float volume = 1;
  int numberOfLoops = 0;  // -1 repeats until stopped
};

// Hears what the app plays. Calls come from any thread, one at a time. `player` names a play
// from its start until it stops (a player that runs out on its own is not told).
class SoundListener {
 public:
  virtual ~SoundListener() = default;
  virtual void soundStarted(const void* player, const PlayedSound& sound) = 0;
  virtual void soundStopped(const void* player, double time) = 0;
  virtual void volumeChanged(const void* player, double time, float volume) = 0;
};

// Every sound the app plays, whatever plays it, for those that record the session's sound
// (a video of it). The players tell it; a listener added while sounds play hears of them first.
class PlayedSounds {
 public:
  // The sounds of the installed platform; holding them keeps that platform alive.
  static std::shared_ptr<PlayedSounds> current();

  void addListener(std::shared_ptr<SoundListener> listener);
  void removeListener(const std::shared_ptr<SoundListener>& listener);

  void started(const void* player, PlayedSound sound);
  void stopped(const void* player);
  void volumeChanged(const void* player, float volume);

 private:
  std::mutex mutex_;  // guards both below; listeners are called under it, so in order
  std::map<const void*, PlayedSound> playing_;
  std::vector<std::shared_ptr<SoundListener>> listeners_;
};

}  // namespace platform
