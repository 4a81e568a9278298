/*
 * Checks a microphone that plays a WAV file in buffers of 1024 frames as simulated time passes,
 * and its silent variant. The fixture writes files whose samples count up from 1, so a sample's
 * value tells its place in the file. A test opens the microphone, calls beginDelivery to start
 * playback from the top, lets time run and then collects the buffers that have come due.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "backends/devices/WavFileMicrophone.h"
#include "support/Problems.h"
#include "support/SimulatedTime.h"

namespace {

namespace fs = std::filesystem;
using devices::WavFileMicrophone;

class WavFileMicrophoneTest : public testing_support::SimulatedTimeTest {
 protected:
  WavFileMicrophoneTest() { fs::create_directories(dir); }
  ~WavFileMicrophoneTest() override { fs::remove_all(dir); }

  // A file of `frames` frames whose samples count up from 1.
  fs::path writeFile(int channels, std::size_t frames) {
    std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels));
    // The count has to stay within 32767 to fit 16 bits; the largest file here, 4096 stereo
    // frames, ends at 8192.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i + 1);
    const fs::path file = dir / ("sound" + std::to_string(channels) + ".wav");
    std::string error;
    EXPECT_TRUE(platform::writeWav16(file, 16000, channels, samples, &error)) << error;
    return file;
  }

  // An absent description becomes a zeroed one, so the expectation fails rather than the test
  // crashing on a null pointer.
  static platform::AudioStreamDescription formatOf(const platform::CaptureSampleBuffer& buffer) {
    const auto* format = buffer.audioStreamDescription();
    return format ? *format : platform::AudioStreamDescription{};
  }

  // The index counts single samples, not frames, at two bytes each. memcpy reads them whatever the
  // alignment of the data.
  static std::int16_t sample(const platform::CaptureSampleBuffer& buffer, std::size_t index) {
    std::int16_t value;
    std::memcpy(&value, buffer.dataPointer() + index * 2, 2);
    return value;
  }

  // One folder per test process: ctest runs this fixture's tests side by side.
  fs::path dir =
      fs::temp_directory_path() / ("umbrascope-wav-microphone-test-" + std::to_string(::getpid()));
};

TEST_F(WavFileMicrophoneTest, PlaysBuffersOf1024FramesAtClockSpeedThenSilence) {
  devices::WavFileMicrophone microphone(writeFile(1, 1500));
  ASSERT_TRUE(testing_support::succeeded(microphone.open()));
  // 1024 frames at 16000 a second.
  EXPECT_DOUBLE_EQ(microphone.deliveryInterval(), 0.064);
  microphone.beginDelivery();
  EXPECT_TRUE(microphone.captureAudio().empty());

  runFor(0.064 * 3);
  const auto buffers = microphone.captureAudio();
  ASSERT_EQ(buffers.size(), 3u);
  for (const auto& buffer : buffers) {
    EXPECT_EQ(buffer->numSamples(), 1024u);
    EXPECT_EQ(buffer->dataLength(), 2048u);
    EXPECT_EQ(formatOf(*buffer).mChannelsPerFrame, 1u);
    EXPECT_EQ(formatOf(*buffer).mBitsPerChannel, 16u);
    EXPECT_EQ(formatOf(*buffer).mSampleRate, 16000);
  }
  EXPECT_EQ(sample(*buffers[0], 0), 1);
  EXPECT_EQ(sample(*buffers[1], 0), 1025);
  // The second buffer starts at file sample 1024, so its index 475 is the 1500th and last sample;
  // zeros fill the rest.
  EXPECT_EQ(sample(*buffers[1], 475), 1500);
  EXPECT_EQ(sample(*buffers[1], 476), 0);
  EXPECT_EQ(sample(*buffers[2], 0), 0);
  // Two buffers of 0.064 s come before the third.
  EXPECT_DOUBLE_EQ(buffers[2]->presentationTime(), 0.128);

  microphone.beginDelivery();  // a new listener hears the file from its start
  runFor(0.064);
  EXPECT_EQ(sample(*microphone.captureAudio().at(0), 0), 1);
}

TEST_F(WavFileMicrophoneTest, StereoFileReachesListenersAsStereo) {
  devices::WavFileMicrophone microphone(writeFile(2, 4096));
  ASSERT_TRUE(testing_support::succeeded(microphone.open()));
  microphone.beginDelivery();
  runFor(microphone.deliveryInterval());
  const auto buffers = microphone.captureAudio();
  ASSERT_EQ(buffers.size(), 1u);
  EXPECT_EQ(formatOf(*buffers[0]).mChannelsPerFrame, 2u);
  EXPECT_EQ(buffers[0]->numSamples(), 1024u);
  // 1024 frames of 2 channels at 2 bytes.
  EXPECT_EQ(buffers[0]->dataLength(), 4096u);
}

TEST_F(WavFileMicrophoneTest, SilenceIsMono16BitZeros) {
  auto microphone = devices::WavFileMicrophone::silence();
  ASSERT_TRUE(testing_support::succeeded(microphone->open()));
  microphone->beginDelivery();
  runFor(1.0);
  const auto buffers = microphone->captureAudio();
  ASSERT_EQ(buffers.size(), 8u) << "a late poll catches up with at most 8 buffers";
  EXPECT_EQ(formatOf(*buffers[0]).mSampleRate, 44100);
  EXPECT_EQ(formatOf(*buffers[0]).mChannelsPerFrame, 1u);
  EXPECT_EQ(sample(*buffers[0], 100), 0);
}

TEST_F(WavFileMicrophoneTest, FileThatCannotBeReadSaysWhy) {
  devices::WavFileMicrophone microphone(dir / "missing.wav");
  const auto opened = microphone.open();
  ASSERT_TRUE(opened.failed());
  // Searching backwards from position 0 can only match at the start, so this is a prefix check
  // that leaves the wording after it free.
  EXPECT_EQ(opened.message().rfind("cannot play " + (dir / "missing.wav").string(), 0), 0u)
      << opened.message();
}

}  // namespace
