#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "backends/video/MovieWriter.h"
#include "backends/video/SoundMix.h"
#include "platform/media/PlayedSounds.h"
#include "platform/system/Problem.h"

// Records the session as a movie: every frame the window shows, at the movie's frame rate of
// the session's own clock (virtual or real), and everything the app plays, mixed. Frames are
// handed over on the thread that draws them and wait in a bounded queue for the encoder's own
// thread; the file is written under a hidden name and takes its name when the recording ends,
// so what stays behind is always playable.
class SessionRecorder {
 public:
  struct Setup {
    video::MovieFormat format;
    // Where the movie goes: this file, replaced if it exists, or (when `numbered`) the first
    // free name Umbrascope_NNNN.mp4 in this folder.
    std::filesystem::path destination;
    bool numbered = false;
    // A live session drops the frames the encoder has no room for (and counts them); a run on
    // virtual time waits for it instead, so every frame is in the movie.
    bool dropWhenBehind = false;
    std::size_t waitingFrames = 6;
  };

  struct Outcome {
    std::filesystem::path file;  // empty when nothing was kept
    double seconds = 0;          // of movie
    std::size_t frames = 0;
    std::size_t dropped = 0;
    std::string error;  // why the recording stopped early or the file was lost; empty if none
  };

  // Starts recording at `startTime` on the app's clock; nothing, with the reason, when the
  // movie cannot be started (no encoder, a folder that cannot be written).
  [[nodiscard]] static std::unique_ptr<SessionRecorder> start(const Setup& setup, double startTime,
                                                              std::string* error);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Mixes into the movie's sound what `sounds` plays from now on, and what it is playing: those
  // of the platform the session plays on. Once, before the first frame.
  void hear(std::shared_ptr<platform::PlayedSounds> sounds);
  // The picture the window shows from `time` on, in the movie from the frame showing then; the
  // previous picture holds until it.
  void frameShown(const video::VideoFrame& frame, double time);
  // Why recording failed (the disk is full ...): the owner stops it then. Any thread.
  platform::Problem problem() const;
  double startTime() const { return startTime_; }
  // Finishes the movie with its sound up to `endTime` and gives the file its name.
  Outcome stop(double endTime);

 private:
  struct Queued {
    video::VideoFrame frame;
    std::int64_t index = 0;
  };

  SessionRecorder(const Setup& setup, double startTime, std::filesystem::path partial,
                  std::unique_ptr<video::MovieWriter> writer);
  void encodeQueued();
  [[nodiscard]] bool addSoundUpTo(double time, std::string* error);
  Outcome placeFile();
  std::string namingTheMovie(std::string error) const;

  const Setup setup_;
  const double startTime_;
  const std::filesystem::path partial_;
  const std::shared_ptr<video::SoundMix> sound_;
  std::shared_ptr<platform::PlayedSounds> playedSounds_;  // what sound_ hears, once told
  std::unique_ptr<video::MovieWriter> writer_;  // used only by the encoder's thread until stop
  const bool withSound_;                        // whether the movie has a sound track
  std::size_t soundWritten_ = 0;                // the encoder's: samples given so far

  mutable std::mutex mutex_;  // guards what follows, to the thread
  std::condition_variable changed_;
  std::int64_t nextIndex_ = 0;  // the first movie frame no picture has taken yet
  std::deque<Queued> queue_;
  std::size_t encoded_ = 0;
  std::size_t dropped_ = 0;
  std::optional<std::string> failure_;
  bool closing_ = false;
  std::thread encoder_;
};
