#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/media/SoundEdits.h"

namespace {

using platform::editedSound;
using platform::louder;
using platform::PlaybackEdits;
using platform::reversed;
using platform::slowedToHalfSpeed;
using platform::WavData;
using Samples = std::vector<std::int16_t>;

// A word-like sound: a tone with an odd sample count and values of both signs at full scale.
Samples word(std::size_t count) {
  Samples samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<std::int16_t>(((i * 7919) % 65536) - 32768);
  }
  return samples;
}

WavData sound(const Samples& samples, int channels) {
  WavData wav;
  wav.sampleRate = 16000;
  wav.channels = channels;
  wav.bitsPerSample = 16;
  for (const std::int16_t s : samples) {
    wav.data.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) & 0xffu));
    wav.data.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
  }
  return wav;
}

TEST(SoundEditsTest, HalfSpeedKeepsEveryFrameAndPutsTheirMeanBetween) {
  EXPECT_EQ(slowedToHalfSpeed({10, 20, -5}, 1), (Samples{10, 15, 20, 7, -5}));
  // Stereo: each channel slowed on its own.
  EXPECT_EQ(slowedToHalfSpeed({0, 100, 10, -100}, 2), (Samples{0, 100, 5, 0, 10, -100}));
  EXPECT_EQ(slowedToHalfSpeed({32767, 32767, -32768, -32767}, 1),
            (Samples{32767, 32767, 32767, 0, -32768, -32767, -32767}));
  EXPECT_TRUE(slowedToHalfSpeed({}, 1).empty());
  EXPECT_EQ(slowedToHalfSpeed({4}, 1), Samples{4});
}

TEST(SoundEditsTest, ReversingKeepsEachFramesChannelsTogether) {
  EXPECT_EQ(reversed({1, 2, 3}, 1), (Samples{3, 2, 1}));
  EXPECT_EQ(reversed({1, 2, 3, 4, 5, 6}, 2), (Samples{5, 6, 3, 4, 1, 2}));
  // A stray sample past the last whole frame is no frame.
  EXPECT_EQ(reversed({1, 2, 3}, 2), (Samples{1, 2}));
}

TEST(SoundEditsTest, SlowedThenReversedIsTheReversedSoundStretched) {
  for (const int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const Samples original = word(2 * 4001);
    const Samples expected = slowedToHalfSpeed(reversed(original, channels), channels);
    const WavData played = editedSound(sound(original, channels), {true, true, false});
    EXPECT_EQ(played.samplesInt16(), expected);
    EXPECT_EQ(played.frameCount(), 2 * original.size() / channels - 1);
    EXPECT_EQ(played.sampleRate, 16000);
    EXPECT_EQ(played.channels, channels);
  }
}

TEST(SoundEditsTest, LouderReachesThePeakAndNeverClips) {
  struct Case {
    const char* what;
    Samples samples;
    int expectedPeak;
  };
  const int target = static_cast<int>(platform::kLouderPeak * 32767);
  const Case cases[] = {
      {"quiet", {100, -200, 50, 0}, target},
      {"loudest negative", {-1000, 999}, target},
      {"already at full scale", {-32768, 32767, 5}, 32768},
      {"silence", {0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Samples out = louder(c.samples);
    ASSERT_EQ(out.size(), c.samples.size());
    int peak = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(out[i])));
      // Never quieter, never a sign turned over.
      EXPECT_GE(std::abs(static_cast<int>(out[i])), std::abs(static_cast<int>(c.samples[i])));
      EXPECT_EQ(out[i] < 0, c.samples[i] < 0);
    }
    EXPECT_EQ(peak, c.expectedPeak);
  }
}

TEST(SoundEditsTest, NoEditIsTheSoundAsRecordedEvenFromAnotherWidth) {
  WavData eight;
  eight.sampleRate = 8000;
  eight.channels = 1;
  eight.bitsPerSample = 8;
  eight.data = {128, 255, 0};
  const WavData played = editedSound(eight, {});
  EXPECT_EQ(played.bitsPerSample, 16);
  EXPECT_EQ(played.samplesInt16(), eight.samplesInt16());
}

}  // namespace
