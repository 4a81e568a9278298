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
  static std::shared_ptr<MediaPlayer> create(const std::filesystem::path& file, std::string* error);

  virtual ~MediaPlayer() = default;
  // -1 repeats without end; n plays n + 1 times.
  virtual void setNumberOfLoops(int loops) { loops_ = loops; }
  int numberOfLoops() const { return loops_; }
  virtual void setVolume(float volume) { volume_ = volume; }
  float volume() const { return volume_; }
  virtual void prepareToPlay() {}
  virtual void play() { playing_ = true; }
  virtual void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }

 protected:
  bool playing_ = false;

 private:
  int loops_ = 0;
  float volume_ = 1;
};

}  // namespace platform
