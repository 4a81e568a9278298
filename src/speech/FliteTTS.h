#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "speech/SpeechRequest.h"

namespace platform {
class AudioPlayer;
}

// Speaks short English texts with flite: each request names a voice, sets its prosody and
// hands over a text, which is synthesised whole, then played; a new request cuts off the
// sound of the one before when it starts to play.
//
// The current voice, its prosody and the synthesis are shared by the whole process, so a
// request is the three calls setVoice, setPitch, speakText made as one. Make them through a
// FliteTTS::Request (or speak()), which holds the process-wide speech lock across all three;
// requests from different threads are then served one after the other. The three operations
// called on the engine itself each take the lock alone, which keeps every single call whole
// but lets another thread's request come between them.
//
// Synthesis runs on the calling thread and takes the lock for its whole length; stopTalking()
// never waits for it.
class FliteTTS {
 public:
  // The three operations of one request, under the speech lock for as long as this lives.
  class Request {
   public:
    explicit Request(FliteTTS& engine);
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    void setVoice(const std::string& name);
    void setPitch(float pitch, float variance, float speed);
    void speakText(const std::string& text);

   private:
    FliteTTS& engine_;
    std::unique_lock<std::mutex> lock_;
  };

  // Readies flite and makes "cmu_us_kal" the current voice.
  FliteTTS();
  ~FliteTTS();
  FliteTTS(const FliteTTS&) = delete;
  FliteTTS& operator=(const FliteTTS&) = delete;

  // "cmu_us_kal", "cmu_us_kal16", "cmu_us_rms", "cmu_us_awb" or "cmu_us_slt"; any other name
  // keeps the current voice.
  void setVoice(const std::string& name);
  // On the current voice, where it stays: mean fundamental frequency and its standard
  // deviation in Hz, and the duration factor (above 1 slower).
  void setPitch(float pitch, float variance, float speed);
  // Synthesises the whole text, then plays it; returns once playing has started. A text of
  // fewer than two characters is spoken as the empty text.
  void speakText(const std::string& text);
  // One whole request: voice, prosody, text.
  void speak(const std::string& voice, float pitch, float variance, float speed,
             const std::string& text);

  // Silences the current sound and keeps a request still being synthesised from playing.
  void stopTalking();
  bool cancel() const { return cancel_; }
  void setCancel(bool cancel) { cancel_ = cancel; }

  // The player of the last request played; it stays after the sound has ended.
  std::shared_ptr<platform::AudioPlayer> audioPlayer() const;

 private:
  void setVoiceLocked(const std::string& name);
  void setPitchLocked(float pitch, float variance, float speed);
  void speakTextLocked(const std::string& text);
  // Replaces and starts the player unless the request was cancelled; answers whether it did.
  bool startPlaying(const std::shared_ptr<platform::AudioPlayer>& player);

  std::atomic<bool> cancel_{false};
  // Guards audioPlayer_, and orders stopTalking() against the start of a new sound, so a stop
  // either keeps the sound from starting or cuts it off.
  mutable std::mutex playerMutex_;
  std::shared_ptr<platform::AudioPlayer> audioPlayer_;
};
