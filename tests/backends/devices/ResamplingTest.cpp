/*
 * Resamples a generated sine from speech rates to device rates and checks that length, pitch and
 * loudness survive. Pitch is measured by counting zero crossings and loudness by the highest
 * sample, so no reference recording is needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "backends/devices/Resampling.h"

namespace {

// Builds 16-bit mono sound with a peak of 12000, well inside the 16-bit range. For example, 0.5 s
// at 8000 Hz gives 4000 samples, stored as 8000 bytes.
platform::WavData sine(int rate, double hertz, double seconds) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(rate * seconds));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(std::lround(
        12000 * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / rate)));
  }
  platform::WavData sound;
  sound.sampleRate = rate;
  sound.channels = 1;
  sound.bitsPerSample = 16;
  sound.data.resize(samples.size() * 2);
  std::memcpy(sound.data.data(), samples.data(), sound.data.size());
  return sound;
}

// Upward crossings of zero: the tone's cycles.
int cycles(const std::vector<std::int16_t>& samples) {
  // A crossing needs a negative sample before it, so the tone's start at zero is not counted.
  int count = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) count += samples[i - 1] < 0 && samples[i] >= 0;
  return count;
}

TEST(ResamplingTest, SpeechRatesBecomeADevicesRateWithTheSameToneAndLength) {
  for (const int from : {8000, 16000}) {
    for (const int to : {44100, 48000}) {
      const auto tone = sine(from, 440, 0.5);
      const auto out = devices::resampled(tone, to);
      EXPECT_EQ(out.sampleRate, to);
      EXPECT_EQ(out.channels, 1);
      EXPECT_NEAR(out.duration(), tone.duration(), 0.002) << from << " -> " << to;
      const auto samples = out.samplesInt16();
      // 440 Hz for 0.5 s is 220 cycles. The tolerance of 2 covers the uncounted start and effects
      // at the edges.
      EXPECT_NEAR(cycles(samples), 220, 2) << from << " -> " << to;
      int peak = 0;
      for (const auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
      // The peak may drift by 5 percent, which allows for filtering and for samples that miss the
      // crest.
      EXPECT_NEAR(peak, 12000, 600) << from << " -> " << to;
    }
  }
}

}  // namespace
