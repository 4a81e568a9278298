#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// A player of an MP3 sound file (the splash melody), streamed by the backend. Creation
// fails, with a reason, when the file cannot be read or is not an MP3; without an audio backend the
// player is silent but keeps its state, so the app behaves the same with or without a speaker.
class MediaPlayer {
 public:
  [[nodiscard]] static std::shared_ptr<MediaPlayer> create(const std::filesystem::path& file,
                                                           std::string* error);

  virtual ~MediaPlayer();
  // -1 repeats without end; n plays n + 1 times.
  void setNumberOfLoops(int loops);
  int numberOfLoops() const { return loops_; }
  void setVolume(float volume);
  float volume() const { return volume_; }
  virtual void prepareToPlay() {}
  void play();
  void stop();
  bool isPlaying() const { return playing_; }

 protected:
  // What a backend does for each operation above; the state is already set.
  virtual void loopsChanged() {}
  virtual void volumeChanged() {}
  virtual void startPlaying() {}
  virtual void stopPlaying() {}

 private:
  std::filesystem::path file_;
  bool playing_ = false;
  int loops_ = 0;
  float volume_ = 1;
};

}  // namespace platform
