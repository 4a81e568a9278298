/*
 * Checks the sound mix against levels worked out by hand, then against a real melody file. Each
 * sound is announced under the address of a local int, which later volume changes and stops use as
 * its key. The tests then render samples at chosen instants, and takeProblems() reports what could
 * not be read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "backends/video/SoundMix.h"

namespace {

constexpr int kRate = 8000;

// A WAV sound of `seconds` at one level, at the mix's rate so that samples compare exactly.
std::shared_ptr<const platform::WavData> level(double seconds, std::int16_t value) {
  platform::WavData wav;
  wav.sampleRate = kRate;
  wav.channels = 1;
  wav.bitsPerSample = 16;
  // Two bytes a sample: half a second is 4000 samples, so 8000 bytes.
  wav.data.resize(static_cast<std::size_t>(seconds * kRate) * 2);
  for (std::size_t i = 0; i < wav.data.size(); i += 2) std::memcpy(&wav.data[i], &value, 2);
  return std::make_shared<const platform::WavData>(std::move(wav));
}

// The mix at one instant.
float at(video::SoundMix& mix, double time) { return mix.render(time, 1)[0]; }

TEST(SoundMixTest, PlaysSoundAtTheirTimesVolumesAndLoopsUntilStopped) {
  video::SoundMix mix(kRate);
  int a = 0;
  int b = 0;
  const float half = 16384.0f / 32768.0f;
  // Half a second at half level, from t = 1, twice; and a quarter-level sound from t = 1.2.
  mix.soundStarted(&a, {level(0.5, 16384), {}, 1.0, 1.0f, 1});
  mix.soundStarted(&b, {level(10, 8192), {}, 1.2, 1.0f, 0});
  EXPECT_FLOAT_EQ(at(mix, 0.9), 0);
  EXPECT_FLOAT_EQ(at(mix, 1.1), half);
  // Sounds add up: 16384 / 32768 is 0.5 and 8192 / 32768 is 0.25, which gives 0.75.
  EXPECT_FLOAT_EQ(at(mix, 1.3), half * 1.5f);
  EXPECT_FLOAT_EQ(at(mix, 1.7), half * 1.5f);  // the second pass
  mix.volumeChanged(&b, 1.8, 0.5f);
  // The new volume counts from 1.8, so the long sound gives 0.25 * 0.5 = 0.125 on top of 0.5.
  EXPECT_FLOAT_EQ(at(mix, 1.9), half + half / 4);
  EXPECT_FLOAT_EQ(at(mix, 2.1), half / 4);  // two passes are over
  mix.soundStopped(&b, 2.5);
  EXPECT_FLOAT_EQ(at(mix, 2.6), 0);
  // A span across a start holds silence, then the sound.
  mix.soundStarted(&a, {level(1, 32767), {}, 3.0, 1.0f, 0});
  // Starts two samples before the sound, so indexes 0 and 1 are silent and index 2 is its first
  // sample.
  const auto span = mix.render(3.0 - 2.0 / kRate, 4);
  EXPECT_EQ(span[0], 0);
  EXPECT_EQ(span[1], 0);
  EXPECT_GT(span[2], 0.99f);
  EXPECT_TRUE(mix.takeProblems().empty());
}

TEST(SoundMixTest, MixesTheMelodyFileAndNamesAFileItCannotRead) {
  video::SoundMix mix(48000);
  int melody = 0;
  int missing = 0;
  const std::filesystem::path resources = UMBRASCOPE_TEST_RESOURCES;
  mix.soundStarted(&melody, {nullptr, resources / "sounds" / "melodie fantomatique.mp3", 0, 1, -1});
  mix.soundStarted(&missing, {nullptr, resources / "sounds" / "no-such.mp3", 0, 1, -1});
  const auto samples = mix.render(2.0, 48000);
  float loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::abs(s));
  EXPECT_GT(loudest, 0.05f);
  const auto problems = mix.takeProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("no-such.mp3"), std::string::npos);
}

TEST(SoundMixTest, TheSpeechGainLowersTheWordsAndLeavesTheMelody) {
  video::SoundMix asWritten(kRate);
  video::SoundMix lowered(kRate, 0.5f);
  int word = 0;
  int melody = 0;
  const std::filesystem::path file =
      std::filesystem::path(UMBRASCOPE_TEST_RESOURCES) / "sounds" / "melodie fantomatique.mp3";
  for (video::SoundMix* mix : {&asWritten, &lowered}) {
    mix->soundStarted(&word, {level(1, 32767), {}, 0.0, 1.0f, 0});
    mix->soundStarted(&melody, {nullptr, file, 2.0, 1.0f, -1});
  }
  // The word lasts from 0 to 1 and the melody starts at 2, so only the word is heard here and only
  // the melody at 3. The melody's samples must be equal exactly, as no gain may touch them.
  EXPECT_FLOAT_EQ(at(lowered, 0.5), at(asWritten, 0.5) * 0.5f);
  EXPECT_EQ(lowered.render(3.0, 800), asWritten.render(3.0, 800));
}

}  // namespace
