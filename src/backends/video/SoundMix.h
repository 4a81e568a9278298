#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/PlayedSounds.h"

namespace video {

// Speech as flite makes it peaks at full scale: the desktop's speaker and its movies play it
// 4 dB lower, so that it never clips over the melody. The headless program keeps the words as
// written (their WAV files and its movies alike).
constexpr float kSpeakerSpeechGain = 0.63f;

// The session's sound: every play the app makes, mixed into one mono track at one rate, as
// the speaker would have sounded. It hears the plays as they happen, on any thread, and is
// read behind them: a span is asked for once the clock has passed it.
class SoundMix final : public platform::SoundListener {
 public:
  // `speechGain` scales the WAV sounds (speech), not the files (the melody).
  explicit SoundMix(int sampleRate, float speechGain = 1.0f)
      : sampleRate_(sampleRate), speechGain_(speechGain) {}

  void soundStarted(const void* player, const platform::PlayedSound& sound) override;
  void soundStopped(const void* player, double time) override;
  void volumeChanged(const void* player, double time, float volume) override;

  // The `count` samples from `start` on the app's clock; plays that ended before `start` are
  // forgotten. A sound that cannot be decoded stays silent and is named once in `problems`.
  std::vector<float> render(double start, std::size_t count);
  std::vector<std::string> takeProblems();

 private:
  struct Play {
    const void* player = nullptr;
    platform::PlayedSound sound;
    std::shared_ptr<const std::vector<float>> samples;  // at the mix's rate, once decoded
    std::optional<double> stopTime;
    std::vector<std::pair<double, float>> volumes;  // from when on, which volume
  };

  std::shared_ptr<const std::vector<float>> samplesOf(const platform::PlayedSound& sound);
  void decodeNewPlays();
  double endOf(const Play& play) const;
  float volumeAt(const Play& play, double time) const;

  const int sampleRate_;
  const float speechGain_;
  std::mutex mutex_;  // guards the plays and the problems
  std::vector<Play> plays_;
  std::vector<std::string> problems_;
  // Decoded sound files, used only by render()'s thread.
  std::map<std::filesystem::path, std::shared_ptr<const std::vector<float>>> files_;
};

}  // namespace video
