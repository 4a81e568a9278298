/*
 * Checks how sound behaves when there is nothing to play it on. One test goes through the
 * installed platform's player factory and expects a silent substitute and a single warning; the
 * other builds QtAudioPlayer directly with a null device and drives it from background threads. In
 * the second, the test's own thread is the GUI thread, so what the players leave for it happens
 * only when the test processes events.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMediaDevices>
#include <thread>

#include "backends/qt/QtPlatform.h"
#include "backends/qt/QtTestApplication.h"
#include "backends/qt/media/QtAudioPlayer.h"
#include "platform/system/Log.h"

namespace {

using qtbackend::QtAudioPlayer;

class QtAudioPlayerTest : public ::testing::Test {
 protected:
  QtAudioPlayerTest() { testing_support::ensureQtApplication(); }

  static std::shared_ptr<const platform::WavData> tone() {
    auto wav = std::make_shared<platform::WavData>();
    wav->sampleRate = 16000;
    wav->channels = 1;
    wav->bitsPerSample = 16;
    // 16000 samples a second of 2 bytes on one channel make 32000 bytes a second, so 3200 bytes
    // last 0.1 s.
    wav->data.assign(3200, 0x10);  // 0.1 s
    return wav;
  }
};

TEST_F(QtAudioPlayerTest, WithoutAnOutputDeviceSoundIsOffWithOneLogLine) {
  // This machine has no audio output; a desktop with one gets QtAudioPlayers instead.
  if (!QMediaDevices::defaultAudioOutput().isNull()) GTEST_SKIP() << "an audio output exists";
  // The process id in both names keeps test programs running side by side out of each other's
  // files.
  const auto config =
      std::filesystem::temp_directory_path() / ("qt-audio-config-" + std::to_string(::getpid()));
  const platform::ScopedPlatform desktop(std::make_shared<qtbackend::QtPlatform>(
      qtbackend::QtPlatform::Options{config, {"none", "none"}}));
  const auto dir = std::filesystem::temp_directory_path() /
                   ("qt-audio-test-" + std::to_string(::getpid()) + ".wav");
  ASSERT_TRUE(platform::writeWav16(dir, 16000, 1, std::vector<std::int16_t>(1600), nullptr));
  // Starts after the platform is installed and the file written, so only lines from making and
  // using the players are compared.
  platform::LogCapture log;
  // Three rounds, because the warning must come once however many players are made.
  for (int i = 0; i < 3; ++i) {
    auto player = platform::AudioPlayer::create(dir, nullptr);
    ASSERT_TRUE(player);
    EXPECT_EQ(dynamic_cast<QtAudioPlayer*>(player.get()), nullptr);
    player->play();
    player->stop();
  }
  std::filesystem::remove(dir);
  EXPECT_EQ(
      log.systemLines(),
      std::vector<std::string>{"WARNING: no audio output, sound is off (no audio output device)"});
}

TEST_F(QtAudioPlayerTest, PlayersFromAnyThreadReachTheGuiThreadAndFailQuietlyOnABadDevice) {
  // A device that cannot be opened: the sink reports an error, the player ends silent.
  auto player = std::make_shared<QtAudioPlayer>(tone(), QAudioDevice());
  std::thread speaker([&] {
    player->setVolume(0.5f);
    player->play();
  });
  speaker.join();
  // Still playing: the device's failure comes to light only on this thread, which has not
  // processed events since play() was called. The next call lets it happen.
  EXPECT_TRUE(player->isPlaying());
  QCoreApplication::processEvents();
  EXPECT_FALSE(player->isPlaying());

  // Made, played and dropped on a background thread, as the ghost's words are.
  std::thread ghost([] {
    // The thread holds the only reference, so the player is destroyed there, before this thread
    // has processed any events.
    auto word = std::make_shared<QtAudioPlayer>(tone(), QAudioDevice());
    word->play();
    word->stop();
  });
  ghost.join();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
}

}  // namespace
