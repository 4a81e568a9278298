/*
 * Records plays, stops and volume changes under the mutex as they are told, and later renders them
 * into mono spans. render() first decodes the sounds that have no samples yet, letting the lock go
 * while it decodes, then drops ended plays and sums the others sample by sample. The times told
 * and the span's start must be on one clock. Spans are best asked for in rising order, as a
 * dropped play is missing from an earlier span.
 */
#include "backends/video/SoundMix.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "backends/video/SoundDecoding.h"

namespace video {

void SoundMix::soundStarted(const void* player, const platform::PlayedSound& sound) {
  std::lock_guard lock(mutex_);
  Play play;
  play.player = player;
  play.sound = sound;
  play.volumes.emplace_back(sound.startTime, sound.volume);
  plays_.push_back(std::move(play));
}

void SoundMix::soundStopped(const void* player, double time) {
  std::lock_guard lock(mutex_);
  // Searched from the newest, since one player may have several plays here. A play already stopped
  // keeps its time, and a stop with no open play does nothing.
  for (auto play = plays_.rbegin(); play != plays_.rend(); ++play) {
    if (play->player == player && !play->stopTime) {
      play->stopTime = time;
      return;
    }
  }
}

void SoundMix::volumeChanged(const void* player, double time, float volume) {
  std::lock_guard lock(mutex_);
  for (auto play = plays_.rbegin(); play != plays_.rend(); ++play) {
    if (play->player == player && !play->stopTime) {
      play->volumes.emplace_back(time, volume);
      return;
    }
  }
}

std::vector<std::string> SoundMix::takeProblems() {
  std::lock_guard lock(mutex_);
  return std::exchange(problems_, {});
}

// Takes the lock itself to note a problem, so it must be called without it: the mutex is not
// recursive.
std::shared_ptr<const std::vector<float>> SoundMix::samplesOf(const platform::PlayedSound& sound) {
  if (sound.wav) {
    auto samples = monoSamples(*sound.wav, sampleRate_);
    for (float& sample : samples) sample *= speechGain_;
    return std::make_shared<const std::vector<float>>(std::move(samples));
  }
  auto& decoded = files_[sound.file];
  if (!decoded) {
    std::string error;
    auto samples = decodeSoundFile(sound.file, sampleRate_, &error);
    if (!samples) {
      std::lock_guard lock(mutex_);
      problems_.push_back(error);
    }
    // A failed decode is stored as an empty vector, so the file is not tried again and its problem
    // not repeated.
    decoded = std::make_shared<const std::vector<float>>(samples ? std::move(*samples)
                                                                 : std::vector<float>{});
  }
  return decoded;
}

void SoundMix::decodeNewPlays() {
  // Decoding a file takes a while: the players that tell of new plays meanwhile do not wait.
  // Only render() removes plays, so the indices stay valid while the lock is let go.
  std::vector<std::pair<std::size_t, platform::PlayedSound>> fresh;
  {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < plays_.size(); ++i) {
      if (!plays_[i].samples) fresh.emplace_back(i, plays_[i].sound);
    }
  }
  for (const auto& [index, sound] : fresh) {
    auto samples = samplesOf(sound);
    std::lock_guard lock(mutex_);
    plays_[index].samples = std::move(samples);
  }
}

double SoundMix::endOf(const Play& play) const {
  double end = std::numeric_limits<double>::infinity();
  if (play.samples && play.sound.numberOfLoops >= 0) {
    // The sound is heard numberOfLoops + 1 times: 48000 samples at 48000 Hz with one loop end 2 s
    // after the start. A negative count leaves the end infinite until a stop.
    end = play.sound.startTime +
          static_cast<double>(play.samples->size()) * (play.sound.numberOfLoops + 1) / sampleRate_;
  }
  return play.stopTime ? std::min(end, *play.stopTime) : end;
}

float SoundMix::volumeAt(const Play& play, double time) const {
  float volume = play.volumes.front().second;
  for (const auto& [from, value] : play.volumes) {
    // The search ends at the first later entry, so it relies on changes being told in time order.
    if (from > time) break;
    volume = value;
  }
  return volume;
}

std::vector<float> SoundMix::render(double start, std::size_t count) {
  std::vector<float> mix(count, 0.0f);
  decodeNewPlays();
  std::lock_guard lock(mutex_);
  std::erase_if(plays_, [&](const Play& play) { return endOf(play) < start; });
  const double end = start + static_cast<double>(count) / sampleRate_;
  for (const auto& play : plays_) {
    const auto& samples = *play.samples;
    const double playEnd = endOf(play);
    // Skipping empty sounds also keeps the modulo below from dividing by zero.
    if (samples.empty() || play.sound.startTime >= end || playEnd <= start) continue;
    // The first sample of the span that sounds, counted in the sound's own samples.
    const auto first = static_cast<std::int64_t>(
        std::max(0.0, std::ceil((play.sound.startTime - start) * sampleRate_)));
    for (auto i = static_cast<std::size_t>(first); i < count; ++i) {
      const double time = start + static_cast<double>(i) / sampleRate_;
      if (time >= playEnd) break;
      const auto position =
          static_cast<std::size_t>(std::llround((time - play.sound.startTime) * sampleRate_));
      // The position wraps for loops: 60000 in a sound of 48000 samples reads sample 12000.
      mix[i] += volumeAt(play, time) * samples[position % samples.size()];
    }
  }
  for (float& sample : mix) sample = std::clamp(sample, -1.0f, 1.0f);
  return mix;
}

}  // namespace video
