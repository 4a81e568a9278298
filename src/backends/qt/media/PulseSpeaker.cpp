#include "backends/qt/media/PulseSpeaker.h"

#include <algorithm>
#include <cmath>

#include "backends/qt/media/PulseStream.h"
#include "backends/qt/media/SoundServerWatch.h"
#include "backends/video/SoundMix.h"
#include "platform/exec/Clock.h"
#include "platform/media/PlayedSounds.h"

namespace qtbackend {
namespace {

constexpr std::size_t kBlockFrames = 1024;
constexpr double kBlockSeconds = static_cast<double>(kBlockFrames) / PulseSpeaker::kSampleRate;
// Behind more than this (the first decoding of the melody, a stalled machine), the speaker
// skips ahead rather than rush the sound out.
constexpr double kMostBehind = 0.25;
constexpr std::chrono::milliseconds kRetryPause{1000};
constexpr std::chrono::milliseconds kPatience{300};

std::vector<std::int16_t> pcm(const std::vector<float>& mixed) {
  std::vector<std::int16_t> samples(mixed.size());
  std::transform(mixed.begin(), mixed.end(), samples.begin(), [](float sample) {
    return static_cast<std::int16_t>(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
  });
  return samples;
}

// Mixes and writes the sound a block at a time, each once the clock has passed it, until the
// stream fails or a stop is asked. Answers why the stream failed.
std::string playInto(PulseStream& stream, video::SoundMix& mix,
                     const AbandonableThread::Stop& stop) {
  double position = platform::Clock::now();
  std::string why;
  while (!stop.requested()) {
    const double now = platform::Clock::now();
    position = std::max(position, now - kMostBehind);
    const double ahead = position + kBlockSeconds - now;
    if (ahead > 0) {
      if (stop.waitFor(std::chrono::milliseconds(static_cast<int>(std::ceil(ahead * 1000))))) break;
      continue;
    }
    const auto frames = static_cast<std::size_t>((now - position) * PulseSpeaker::kSampleRate);
    if (!stream.write(pcm(mix.render(position, frames)), &why)) return why;
    position += static_cast<double>(frames) / PulseSpeaker::kSampleRate;
  }
  return {};
}

}  // namespace

PulseSpeaker::PulseSpeaker(platform::PlayedSounds& sounds, std::shared_ptr<SoundServerWatch> server)
    : sounds_(sounds),
      mix_(std::make_shared<video::SoundMix>(kSampleRate, video::kSpeakerSpeechGain)) {
  sounds_.addListener(mix_);
  thread_ = std::make_unique<AbandonableThread>(
      [mix = mix_, server = std::move(server)](const AbandonableThread::Stop& stop) {
        while (!stop.requested()) {
          std::string why;
          auto stream =
              PulseStream::open(PulseStream::Direction::Playback, kSampleRate, kBlockFrames, &why);
          if (stream) {
            server->answered();
            why = playInto(*stream, *mix, stop);
          }
          if (!why.empty()) server->lost(why);
          if (stop.waitFor(kRetryPause)) break;
        }
      },
      kPatience);
}

PulseSpeaker::~PulseSpeaker() {
  sounds_.removeListener(mix_);
  thread_.reset();
}

}  // namespace qtbackend
