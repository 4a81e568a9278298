#include <gtest/gtest.h>

#include "backends/qt/QtPlatform.h"
#include "backends/qt/QtTestApplication.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/PlayedSounds.h"
#include "platform/system/Log.h"
#include "support/TemporaryFolder.h"

namespace {

// Without a compass or motion sensor the keys and the mouse turn the device, and the virtual
// room stands in for a missing webcam: the desktop always has all three.
TEST(QtPlatformTest, HasTheSensorsAndTheCaptureServiceTheAppAsksFor) {
  testing_support::ensureQtApplication();
  const testing_support::TemporaryFolder config;
  const qtbackend::QtPlatform desktop({config.path(), {"none", "none"}});
  EXPECT_TRUE(desktop.isHeadingAvailable());
  EXPECT_TRUE(desktop.isDeviceMotionAvailable());
  EXPECT_TRUE(desktop.isCaptureSessionAvailable());
}

// The speaker mixes what the played sounds hear, server or not: a player is never refused
// and never silenced with a warning, and what it plays reaches a listener.
TEST(QtPlatformTest, PlayersKeepTimeAndEveryPlayReachesThePlayedSounds) {
  testing_support::ensureQtApplication();
  const testing_support::TemporaryFolder config;
  const platform::LogCapture log;
  const platform::ScopedPlatform desktop(std::make_shared<qtbackend::QtPlatform>(
      qtbackend::QtPlatform::Options{config.path(), {"none", "none"}}));
  struct Heard final : platform::SoundListener {
    void soundStarted(const void*, const platform::PlayedSound& sound) override {
      files.push_back(sound.wav ? "(speech)" : sound.file.filename().string());
    }
    void soundStopped(const void*, double) override {}
    void volumeChanged(const void*, double, float) override {}
    std::vector<std::string> files;
  };
  auto heard = std::make_shared<Heard>();
  platform::PlayedSounds::current()->addListener(heard);
  const auto word = config.path() / "word.wav";
  ASSERT_TRUE(platform::writeWav16(word, 16000, 1, std::vector<std::int16_t>(1600), nullptr));
  auto speech = platform::AudioPlayer::create(word, nullptr);
  ASSERT_TRUE(speech);
  speech->play();
  EXPECT_TRUE(speech->isPlaying()) << "a tenth of a second, on the clock";
  const auto melody =
      std::filesystem::path(UMBRASCOPE_TEST_RESOURCES) / "sounds" / "melodie fantomatique.mp3";
  auto music = platform::MediaPlayer::create(melody, nullptr);
  ASSERT_TRUE(music);
  music->setNumberOfLoops(-1);
  music->play();
  platform::PlayedSounds::current()->removeListener(heard);
  EXPECT_EQ(heard->files, (std::vector<std::string>{"(speech)", "melodie fantomatique.mp3"}));
  for (const auto& line : log.systemLines()) {
    EXPECT_EQ(line.find("no audio output"), std::string::npos) << line;
  }
}

}  // namespace
