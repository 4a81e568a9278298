#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/PlayedSounds.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"
#include "support/TemporaryFolder.h"

namespace {

// What a listener heard, one line a call.
class Ear final : public platform::SoundListener {
 public:
  void soundStarted(const void*, const platform::PlayedSound& sound) override {
    // A sound held in memory is written as wav, any other by its file name. std::to_string gives
    // six decimals, hence 1.000000 in the expected lines.
    heard.push_back("start " + (sound.wav ? std::string("wav") : sound.file.filename().string()) +
                    " at " + std::to_string(sound.startTime) + " volume " +
                    std::to_string(sound.volume) + " loops " + std::to_string(sound.numberOfLoops));
  }
  void soundStopped(const void*, double time) override {
    heard.push_back("stop at " + std::to_string(time));
  }
  void volumeChanged(const void*, double time, float volume) override {
    heard.push_back("volume " + std::to_string(volume) + " at " + std::to_string(time));
  }
  std::vector<std::string> heard;
};

class PlayedSoundsTest : public testing_support::SimulatedTimeTest {
 protected:
  testing_support::InstalledFakePlatform fake;
};

// Whatever plays, and however it ends, a listener hears it; one that comes late hears first
// what is playing.
TEST_F(PlayedSoundsTest, EveryPlayerTellsItsPlaysAndALateListenerHearsWhatPlays) {
  testing_support::TemporaryFolder folder;
  const auto wav = folder.path() / "beep.wav";
  ASSERT_TRUE(platform::writeWav16(wav, 8000, 1, std::vector<std::int16_t>(8000, 100), nullptr));
  auto ear = std::make_shared<Ear>();
  fake->playedSounds().addListener(ear);
  runFor(1);
  {
    auto beep = platform::AudioPlayer::create(wav, nullptr);
    ASSERT_TRUE(beep);
    beep->setNumberOfLoops(2);
    beep->play();
    beep->play();  // already playing: no second start
    runFor(0.5);
    beep->setVolume(0.25f);
    beep->stop();
    beep->play();
    runFor(0.5);
  }  // gone while playing
  const std::filesystem::path melodyFile =
      std::filesystem::path(UMBRASCOPE_TEST_RESOURCES) / "sounds" / "melodie fantomatique.mp3";
  auto melody = platform::MediaPlayer::create(melodyFile, nullptr);
  ASSERT_TRUE(melody);
  melody->setNumberOfLoops(-1);
  melody->setVolume(0.05f);
  melody->play();
  EXPECT_EQ(ear->heard, (std::vector<std::string>{
                            "start wav at 1.000000 volume 1.000000 loops 2",
                            "volume 0.250000 at 1.500000",
                            "stop at 1.500000",
                            "start wav at 1.500000 volume 0.250000 loops 2",
                            "stop at 2.000000",
                            "start melodie fantomatique.mp3 at 2.000000 volume 0.050000 loops -1",
                        }));
  fake->playedSounds().removeListener(ear);

  auto late = std::make_shared<Ear>();
  fake->playedSounds().addListener(late);
  EXPECT_EQ(late->heard,
            (std::vector<std::string>{
                "start melodie fantomatique.mp3 at 2.000000 volume 0.050000 loops -1"}));
  melody->stop();
  EXPECT_EQ(late->heard.back(), "stop at 2.000000");
  fake->playedSounds().removeListener(late);
}

}  // namespace
