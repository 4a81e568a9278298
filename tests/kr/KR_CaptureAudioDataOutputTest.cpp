/*
 * Feeds hand-built audio buffers straight into a KR_CaptureAudioDataOutput, with no session or
 * microphone, and checks the signals its algos receive. A buffer from pcmBuffer goes through the
 * fixture's deliver and ends up in a trace shared by two collectors, which shows both the order of
 * the algos and whether they got the same object. Time is simulated, so signal times can be
 * compared exactly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kr/capture/KR_CaptureAudioDataOutput.h"
#include "support/SimulatedTime.h"

namespace {

using namespace platform;

// Records the signals it is given, tagged with its name, into a shared trace.
class SignalCollector : public KR_Algo {
 public:
  SignalCollector(std::string name,
                  std::vector<std::pair<std::string, std::shared_ptr<KR_Signal>>>& trace)
      : name_(std::move(name)), trace_(trace) {}
  void addFrame(const std::shared_ptr<KR_Frame>&) override {}
  void addSignal(const std::shared_ptr<KR_Signal>& signal) override {
    trace_.emplace_back(name_, signal);
  }

 private:
  std::string name_;
  std::vector<std::pair<std::string, std::shared_ptr<KR_Signal>>>& trace_;
};

std::shared_ptr<CaptureSampleBuffer> pcmBuffer(int channels, int bits, std::size_t frames,
                                               std::int16_t value, double presentationTime = 0) {
  std::vector<std::uint8_t> bytes(frames * static_cast<std::size_t>(channels * bits / 8));
  // Writes the value as 16-bit samples whatever the stated width, so a 32-bit mono buffer of 1024
  // frames has the right 4096 bytes but holds the value twice per sample.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::memcpy(&bytes[i], &value, 2);
  return CaptureSampleBuffer::audio(AudioStreamDescription::linearPcm(44100, channels, bits, false),
                                    std::move(bytes), frames, presentationTime);
}

class KR_CaptureAudioDataOutputTest : public testing_support::SimulatedTimeTest {
 protected:
  void deliver(const std::shared_ptr<CaptureSampleBuffer>& buffer) {
    output->captureOutput(*output, buffer, *output->connectionWithMediaType(MediaType::Audio));
  }

  // Declared before output, whose collectors keep a reference to it, so it is built before them
  // and destroyed after them.
  std::vector<std::pair<std::string, std::shared_ptr<KR_Signal>>> trace;
  std::shared_ptr<KR_CaptureAudioDataOutput> output =
      KR_CaptureAudioDataOutput::initWithAlgos(std::make_shared<KR_AlgoList>(
          KR_AlgoList{std::make_shared<SignalCollector>("first", trace),
                      std::make_shared<SignalCollector>("second", trace)}));
};

TEST_F(KR_CaptureAudioDataOutputTest, MonoBufferBecomesOneSignalForEveryAlgoInOrder) {
  // Moves the clock to 3.0, away from the presentation time of 1.0, so the last check can tell
  // which of the two the signal took.
  runFor(3.0);
  deliver(pcmBuffer(1, 16, 1024, -300, /*presentationTime=*/1.0));

  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0].first, "first");
  EXPECT_EQ(trace[1].first, "second");
  EXPECT_EQ(trace[0].second, trace[1].second) << "the same signal object";
  const cv::Mat_<float>& samples = *trace[0].second->getBuffer();
  EXPECT_EQ(samples.rows, 1);
  EXPECT_EQ(samples.cols, 1024);
  // Samples keep their integer scale: -300 arrives as -300.0f, not as a fraction between -1 and 1.
  EXPECT_EQ(cv::countNonZero(samples != -300.0f), 0);
  EXPECT_EQ(trace[0].second->getTime(), 3.0) << "made now, not at the presentation time";
}

TEST_F(KR_CaptureAudioDataOutputTest, StereoAndOtherSampleWidthsGiveNoSignal) {
  deliver(pcmBuffer(2, 16, 1024, 5));
  deliver(pcmBuffer(1, 32, 1024, 5));
  EXPECT_TRUE(trace.empty());
}

TEST_F(KR_CaptureAudioDataOutputTest, SignalKeepsItsOwnCopyOfTheSamples) {
  std::vector<float> samples = {1, 2, 3};
  // A cv::Mat_ built on a pointer only borrows that memory, so the write of 99 below would show
  // through if the signal kept this matrix as it is.
  KR_Signal signal(cv::Mat_<float>(1, 3, samples.data()));
  samples[0] = 99;
  EXPECT_EQ((*signal.getBuffer())(0, 0), 1.0f);
}

using KR_CaptureAudioDataOutputDeathTest = KR_CaptureAudioDataOutputTest;

TEST_F(KR_CaptureAudioDataOutputDeathTest, BufferThatIsNotLinearPcmFailsTheAssertion) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are compiled out of this build";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  AudioStreamDescription aac = AudioStreamDescription::linearPcm(44100, 1, 16, false);
  aac.mFormatID = kAudioFormatMPEG4AAC;
  auto buffer = CaptureSampleBuffer::audio(aac, std::vector<std::uint8_t>(2048), 1024, 0);
  EXPECT_DEATH(deliver(buffer), "desc->mFormatID == kAudioFormatLinearPCM");
}

}  // namespace
