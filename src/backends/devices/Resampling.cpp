/*
 * Converts a whole sound in one call to the resampler, with interleaved 16-bit samples in and out.
 * When there is nothing to convert or the conversion fails, the result still carries the requested
 * format but has no data.
 */
#include "backends/devices/Resampling.h"

#include <soxr.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace devices {

platform::WavData resampled(const platform::WavData& sound, int sampleRate) {
  platform::WavData out;
  out.sampleRate = sampleRate;
  out.channels = sound.channels;
  out.bitsPerSample = 16;
  const std::vector<std::int16_t> in = sound.samplesInt16();
  const std::size_t frames = sound.frameCount();
  // Checked before the division by the source rate below.
  if (sound.sampleRate <= 0 || sound.channels <= 0 || frames == 0) return out;
  const double ratio = static_cast<double>(sampleRate) / sound.sampleRate;
  // Rounded up so that a partial last frame has room: 1000 frames from 16000 to 44100 Hz make
  // 2756.25, so 2757 frames.
  std::vector<std::int16_t> samples(
      static_cast<std::size_t>(std::ceil(static_cast<double>(frames) * ratio)) * out.channels);
  const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  std::size_t done = 0;
  if (soxr_oneshot(sound.sampleRate, sampleRate, static_cast<unsigned>(sound.channels), in.data(),
                   frames, nullptr, samples.data(), samples.size() / out.channels, &done, &io,
                   &quality, nullptr) != nullptr) {
    return out;  // no frames: a resampler error plays as silence
  }
  // Keeps the frames really produced, which may be fewer than allocated.
  out.data.resize(done * out.channels * sizeof(std::int16_t));
  std::memcpy(out.data.data(), samples.data(), out.data.size());
  return out;
}

}  // namespace devices
