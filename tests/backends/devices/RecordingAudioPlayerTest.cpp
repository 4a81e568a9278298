/*
 * Checks the journal that recording audio players write: which sound was played, when it started,
 * whether it was cut off, and with what loop count and volume. The fixture makes the fake platform
 * build these players around one shared journal, so sounds started through FliteTTS or
 * AudioPlayer::create end up in it. Simulated time makes the expected start and stop times exact.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "backends/devices/RecordingAudioPlayer.h"
#include "speech/FliteTTS.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

namespace fs = std::filesystem;
using devices::RecordingAudioPlayer;

class RecordingAudioPlayerTest : public testing_support::SimulatedTimeTest {
 protected:
  // The factory captures the fixture and reads journal_ at each call, so every player it makes
  // reports to the same journal.
  RecordingAudioPlayerTest()
      : dir_(fs::temp_directory_path() / ("recording-test-" + std::to_string(::getpid()))),
        journal_(std::make_shared<RecordingAudioPlayer::Journal>(
            RecordingAudioPlayer::Keep::SoundsAndTimes)) {
    fs::create_directories(dir_);
    fake->temporary = dir_;
    fake->makeAudioPlayer = [this](std::shared_ptr<const platform::WavData> sound, std::string*) {
      return std::make_shared<RecordingAudioPlayer>(std::move(sound), journal_);
    };
  }
  ~RecordingAudioPlayerTest() override { fs::remove_all(dir_); }

  testing_support::InstalledFakePlatform fake;
  fs::path dir_;
  std::shared_ptr<devices::RecordingAudioPlayer::Journal> journal_;
};

TEST_F(RecordingAudioPlayerTest, SpeechIsKeptWithItsSoundAndTheTimesItSounded) {
  std::vector<speech::SpeechRequest> requests;
  fake->onSpeech = [&](const speech::SpeechRequest& r) { requests.push_back(r); };
  FliteTTS tts;
  // Starting at 2 s rather than 0 shows that the journal records clock time and not a default
  // zero.
  runFor(2.0);
  tts.speak("cmu_us_awb", 70, 20, 0.8f, "Ghost. signal. acquired.");
  runFor(0.5);
  // The second request comes 0.5 s after the first, while that one is still sounding, so the first
  // play stops at 2.0 + 0.5 = 2.5 s, the moment the second starts.
  tts.speak("cmu_us_awb", 70, 10, 2.1f, "YES");

  const auto plays = journal_->playbacks();
  ASSERT_EQ(plays.size(), 2u);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_DOUBLE_EQ(plays[0].startTime, 2.0);
  EXPECT_EQ(plays[0].stopTime, 2.5);  // cut off by the answer
  EXPECT_EQ(plays[0].sound->monoInt16(), requests[0].samples);
  EXPECT_DOUBLE_EQ(plays[1].startTime, 2.5);
  EXPECT_FALSE(plays[1].stopTime);

  auto answer = tts.audioPlayer();
  EXPECT_TRUE(answer->isPlaying());
  // Running for the whole duration lets the answer end by itself, which must leave its stop time
  // unset.
  runFor(answer->duration());
  EXPECT_FALSE(answer->isPlaying());
  answer->stop();  // after its end: nothing was cut off
  EXPECT_FALSE(journal_->playbacks()[1].stopTime);
}

TEST_F(RecordingAudioPlayerTest, LoopsAndVolumeAreKeptAndPlayingWhilePlayingIsNoNewPlay) {
  // 8000 zero samples at 8000 Hz make one second of sound, so still playing after 600 s proves
  // that it loops.
  ASSERT_TRUE(
      platform::writeWav16(dir_ / "melody.wav", 8000, 1, std::vector<std::int16_t>(8000), nullptr));
  auto melody = platform::AudioPlayer::create(dir_ / "melody.wav", nullptr);
  // Confirms that the general create() call went through the fixture's factory. Otherwise the
  // journal checks below would mean nothing.
  ASSERT_TRUE(dynamic_cast<devices::RecordingAudioPlayer*>(melody.get()));
  melody->setNumberOfLoops(-1);
  melody->setVolume(0.25f);
  melody->play();
  runFor(600);
  // Calling play() on a sounding player must add no second entry, hence the single playback
  // expected below.
  melody->play();
  EXPECT_TRUE(melody->isPlaying());

  const auto plays = journal_->playbacks();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].numberOfLoops, -1);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.25f);
  EXPECT_EQ(plays[0].sound->sampleRate, 8000);
}

}  // namespace
