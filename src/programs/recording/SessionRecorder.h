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
#include "programs/recording/InterruptedRecordings.h"

// Records the session as a movie: every frame the window shows, at the movie's frame rate of
// the session's own clock (virtual or real), and everything the app plays, mixed. Frames are
// handed over on the thread that draws them, which turns them into the encoder's pictures (so
// that the drawn frame is free to be drawn over at once); the pictures wait in a bounded queue
// for the picture encoder's own thread, which does nothing else, while a thread of the sound's
// mixes and encodes the sound up to each queued frame. The file is written under a hidden name
// and takes its name when the recording ends, so what stays behind is always playable.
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
    // The words' level in the movie's sound, as the speaker plays them.
    float speechGain = 1.0f;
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
  // The picture the window shows from `time` on, in the movie from the frame showing then (and
  // at its size); the previous picture holds until it. One thread hands frames over.
  void frameShown(const video::VideoFrame& frame, double time);
  // Why recording failed (the disk is full ...): the owner stops it then. Any thread.
  platform::Problem problem() const;
  double startTime() const { return startTime_; }
  // Finishes the movie with its sound up to `endTime` and gives the file its name.
  Outcome stop(double endTime);

 private:
  struct Queued {
    video::YuvPicture picture;
    std::int64_t index = 0;
  };

  SessionRecorder(const Setup& setup, double startTime, std::filesystem::path partial,
                  std::unique_ptr<video::MovieWriter> writer,
                  std::unique_ptr<InterruptedRecordings::WriterLock> lock);
  void encodeQueued();
  void addQueuedSound();
  [[nodiscard]] bool addSoundUpTo(double time, std::string* error);
  // Stops the recording for `error` (the first one), with the lock held.
  void failWith(const std::string& error);
  Outcome placeFile();
  std::string namingTheMovie(std::string error) const;

  const Setup setup_;
  const double startTime_;
  const std::filesystem::path partial_;
  // Held while the movie is written: no later start takes it for one a killed recording left.
  std::unique_ptr<InterruptedRecordings::WriterLock> partialLock_;
  const std::shared_ptr<video::SoundMix> sound_;
  std::shared_ptr<platform::PlayedSounds> playedSounds_;  // what sound_ hears, once told
  // Given pictures by the picture encoder's thread and sound by the sound's, until stop.
  std::unique_ptr<video::MovieWriter> writer_;
  const bool withSound_;          // whether the movie has a sound track
  std::size_t soundWritten_ = 0;  // the sound thread's: samples given so far

  mutable std::mutex mutex_;  // guards what follows, to the thread
  std::condition_variable changed_;
  std::int64_t nextIndex_ = 0;  // the first movie frame no picture has taken yet
  std::deque<Queued> queue_;
  // The movie frames queued whose sound is still to be added, in order: the sound goes up to
  // each one's time in turn, as it went when one thread added both.
  std::deque<std::int64_t> soundDue_;
  std::size_t encoded_ = 0;
  std::size_t dropped_ = 0;
  std::optional<std::string> failure_;
  bool closing_ = false;
  std::thread encoder_;
  std::thread soundEncoder_;
};
