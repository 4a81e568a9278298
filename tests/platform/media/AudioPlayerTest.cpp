#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/media/AudioPlayer.h"
#include "platform/system/Log.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

namespace fs = std::filesystem;
using platform::AudioPlayer;
using platform::LogCapture;
using platform::WavData;

// The whole log line when no backend is installed; a backend's own reason follows it in brackets.
constexpr const char* kNoOutput = "WARNING: no audio output, sound is off";

// A backend player that only remembers what it was asked.
class FakeOutputPlayer final : public AudioPlayer {
 public:
  explicit FakeOutputPlayer(std::shared_ptr<const WavData> sound) : AudioPlayer(std::move(sound)) {}
  void startPlaying() override { playing = true; }
  void stopPlaying() override { playing = false; }
  bool isPlaying() const override { return playing; }
  void volumeChanged() override { lastVolumeSeen = volume(); }
  bool playing = false;
  // Negative until volumeChanged first runs, so a report that never came cannot pass for a real
  // volume.
  float lastVolumeSeen = -1;
};

class AudioPlayerTest : public testing_support::SimulatedTimeTest {
 protected:
  AudioPlayerTest()
      : dir_(fs::temp_directory_path() / ("player-test-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~AudioPlayerTest() override { fs::remove_all(dir_); }

  // Half a second of a 16 kHz mono sound.
  fs::path writeSound(const std::string& name) {
    const fs::path path = dir_ / name;
    // 8000 samples at 16000 a second last 0.5 s. The ramp repeats every 100 samples, so sample 99
    // holds 99.
    std::vector<std::int16_t> samples(8000);
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<std::int16_t>(i % 100);
    EXPECT_TRUE(platform::writeWav16(path, 16000, 1, samples, nullptr));
    return path;
  }

  testing_support::InstalledFakePlatform fake;
  fs::path dir_;
};

TEST_F(AudioPlayerTest, TheWholeSoundIsLoadedSoTheFileCanGoAtOnce) {
  const fs::path file = writeSound("speech.wav");
  std::string error;
  auto player = AudioPlayer::create(file, &error);
  // Removed before the sound is looked at, so the checks below can pass only on data already in
  // memory.
  fs::remove(file);
  ASSERT_TRUE(player) << error;
  EXPECT_DOUBLE_EQ(player->duration(), 0.5);
  EXPECT_EQ(player->sound().monoInt16()[99], 99);
}

TEST_F(AudioPlayerTest, UnreadableFilesFailCreationWithTheReason) {
  std::ofstream(dir_ / "notes.wav") << "not a sound";
  for (const char* name : {"missing.wav", "notes.wav"}) {
    std::string error;
    EXPECT_FALSE(AudioPlayer::create(dir_ / name, &error)) << name;
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
}

TEST_F(AudioPlayerTest, WithoutOutputThePlayerIsSilentKeepsTimeAndTheLogSaysSoOnce) {
  LogCapture log;
  auto once = AudioPlayer::create(writeSound("a.wav"), nullptr);
  auto twice = AudioPlayer::create(writeSound("b.wav"), nullptr);
  ASSERT_TRUE(once && twice);
  EXPECT_EQ(log.systemLines(), std::vector<std::string>{kNoOutput});
  {
    // Each platform installed says it once.
    const testing_support::InstalledFakePlatform another;
    EXPECT_TRUE(AudioPlayer::create(writeSound("c.wav"), nullptr));
    EXPECT_TRUE(AudioPlayer::create(writeSound("d.wav"), nullptr));
  }
  EXPECT_TRUE(AudioPlayer::create(writeSound("e.wav"), nullptr));
  EXPECT_EQ(log.systemLines(), (std::vector<std::string>{kNoOutput, kNoOutput}));

  once->play();
  EXPECT_TRUE(once->isPlaying());
  runFor(0.49);
  EXPECT_TRUE(once->isPlaying());
  runFor(0.02);
  EXPECT_FALSE(once->isPlaying());

  once->setNumberOfLoops(2);  // three passes
  once->play();
  runFor(1.49);
  EXPECT_TRUE(once->isPlaying());
  once->stop();
  EXPECT_FALSE(once->isPlaying());

  once->setNumberOfLoops(-1);
  once->play();
  runFor(3600);
  EXPECT_TRUE(once->isPlaying());
}

TEST_F(AudioPlayerTest, TheInstalledBackendPlaysAndMayDeclineForWantOfAnOutput) {
  bool deviceThere = true;
  // Captures deviceThere by reference, so clearing it later makes the same backend decline. A null
  // player with a reason leads create to a silent player instead of a failure.
  fake->makeAudioPlayer = [&](std::shared_ptr<const WavData> sound,
                              std::string* error) -> std::shared_ptr<AudioPlayer> {
    if (deviceThere) return std::make_shared<FakeOutputPlayer>(std::move(sound));
    *error = "no audio output device";
    return nullptr;
  };
  LogCapture log;

  auto player = AudioPlayer::create(writeSound("a.wav"), nullptr);
  auto* backend = dynamic_cast<FakeOutputPlayer*>(player.get());
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(player->sound().sampleRate, 16000);
  // The volume is limited to 1 before the backend hears of it.
  player->setVolume(3.0f);
  EXPECT_FLOAT_EQ(backend->lastVolumeSeen, 1.0f);
  player->play();
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(log.systemLines().empty());

  deviceThere = false;
  for (int i = 0; i < 2; ++i) {
    auto silent = AudioPlayer::create(writeSound("b.wav"), nullptr);
    ASSERT_TRUE(silent);
    EXPECT_EQ(dynamic_cast<FakeOutputPlayer*>(silent.get()), nullptr);
  }
  EXPECT_EQ(log.systemLines(),
            std::vector<std::string>{std::string(kNoOutput) + " (no audio output device)"});
}

}  // namespace
