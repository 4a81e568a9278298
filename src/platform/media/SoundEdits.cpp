/*
 * Makes altered copies of 16-bit sound, treating the samples as frames of one interleaved value
 * per channel. editedSound() decodes the recording, runs the chosen edits one after another, each
 * on the result of the last, and packs the outcome into bytes, low byte first. The input is only
 * read.
 */
#include "platform/media/SoundEdits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

std::vector<std::int16_t> slowedToHalfSpeed(const std::vector<std::int16_t>& samples,
                                            int channels) {
  // A channel count below 1 is taken as mono, which also keeps the division below from being by
  // zero.
  const auto width = static_cast<std::size_t>(std::max(1, channels));
  const std::size_t frames = samples.size() / width;
  // Without this return, 2 * frames - 1 would wrap round to a huge unsigned size.
  if (frames == 0) return {};
  std::vector<std::int16_t> slowed;
  slowed.reserve((2 * frames - 1) * width);
  for (std::size_t f = 0; f < frames; ++f) {
    const std::size_t at = f * width;
    slowed.insert(slowed.end(), samples.begin() + static_cast<std::ptrdiff_t>(at),
                  samples.begin() + static_cast<std::ptrdiff_t>(at + width));
    // The last frame has no successor to be averaged with: mono 10, 20, 40 becomes 10, 15, 20, 30,
    // 40.
    if (f + 1 == frames) break;
    for (std::size_t c = 0; c < width; ++c) {
      // The sum's halving rounds towards zero either way round, so the mean is symmetric.
      const int sum = samples[at + c] + samples[at + width + c];
      slowed.push_back(static_cast<std::int16_t>(sum / 2));
    }
  }
  return slowed;
}

std::vector<std::int16_t> reversed(const std::vector<std::int16_t>& samples, int channels) {
  const auto width = static_cast<std::size_t>(std::max(1, channels));
  // Samples at the end that do not fill a whole frame are dropped.
  const std::size_t frames = samples.size() / width;
  std::vector<std::int16_t> back;
  back.reserve(frames * width);
  // Testing before decrementing lets the unsigned index reach 0 and stop there. Stereo frames (1,
  // 2), (3, 4) come out as (3, 4), (1, 2).
  for (std::size_t f = frames; f-- > 0;) {
    const auto at = static_cast<std::ptrdiff_t>(f * width);
    back.insert(back.end(), samples.begin() + at,
                samples.begin() + at + static_cast<std::ptrdiff_t>(width));
  }
  return back;
}

std::vector<std::int16_t> louder(const std::vector<std::int16_t>& samples, double peak) {
  int loudest = 0;
  // Widened to int because the magnitude of -32768 does not fit in 16 bits.
  for (const std::int16_t s : samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  const double target = std::clamp(peak, 0.0, 1.0) * 32767.0;
  // A sound already louder than the target is left as it was: louder never means quieter.
  if (loudest == 0 || loudest >= target) return samples;
  // With peak 0.5 the target is 16383.5; a loudest sample of 1000 gives a gain of 16.3835, so 1000
  // becomes 16383 and -500 becomes -8191.
  const double gain = target / loudest;
  std::vector<std::int16_t> scaled;
  scaled.reserve(samples.size());
  for (const std::int16_t s : samples) {
    // floor of a magnitude keeps every sample within the target, whatever its sign.
    const double magnitude = std::floor(std::abs(static_cast<double>(s)) * gain);
    scaled.push_back(static_cast<std::int16_t>(s < 0 ? -magnitude : magnitude));
  }
  return scaled;
}

WavData editedSound(const WavData& sound, const PlaybackEdits& edits) {
  std::vector<std::int16_t> samples = sound.samplesInt16();
  if (edits.halfSpeed) samples = slowedToHalfSpeed(samples, sound.channels);
  if (edits.reversed) samples = reversed(samples, sound.channels);
  if (edits.louder) samples = louder(samples);
  WavData edited;
  edited.sampleRate = sound.sampleRate;
  edited.channels = sound.channels;
  edited.bitsPerSample = 16;
  edited.data.reserve(samples.size() * 2);
  for (const std::int16_t sample : samples) {
    // Going through unsigned keeps the bit pattern: -2 is 0xfffe, stored as 0xfe, then 0xff.
    const auto value = static_cast<std::uint16_t>(sample);
    edited.data.push_back(static_cast<std::uint8_t>(value & 0xffu));
    edited.data.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  return edited;
}

}  // namespace platform
