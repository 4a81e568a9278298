/*
 * Runs the real speech engine and checks the sound it produces, while a fake speaker takes the
 * place of audio output. Each utterance leaves two traces: the request with its samples, which
 * onSpeech appends to played_, and the player the engine holds, which tells whether it is
 * sounding. The tests compare the two, and also check that the scratch folder is left empty.
 * Requests may come from several threads, so played_ is reached only under mutex_.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>

#include "platform/media/AudioPlayer.h"
#include "platform/system/Log.h"
#include "speech/FliteTTS.h"
#include "support/FakePlatform.h"

namespace {

namespace fs = std::filesystem;
using platform::AudioPlayer;
using speech::SpeechRequest;

// A speaker that remembers whether it is sounding.
class FakeSpeaker final : public AudioPlayer {
 public:
  explicit FakeSpeaker(std::shared_ptr<const platform::WavData> sound)
      : AudioPlayer(std::move(sound)) {}
  void startPlaying() override { playing_ = true; }
  void stopPlaying() override { playing_ = false; }
  bool isPlaying() const override { return playing_; }

 private:
  // Atomic because the thread that starts or stops the sound need not be the one that asks about
  // it.
  std::atomic<bool> playing_{false};
};

// Root mean square, a measure of loudness that does not depend on length: the samples 3 and -4
// give the square root of 25 / 2, about 3.5. No samples count as silence, which also avoids
// dividing by zero.
double rms(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

class FliteTTSTest : public ::testing::Test {
 protected:
  // The folder is only named here and not created; the engine is expected to make it when it first
  // writes a sound.
  FliteTTSTest() : dir_(fs::temp_directory_path() / ("speech-test-" + std::to_string(::getpid()))) {
    fake->temporary = dir_;
    fake->onSpeech = [this](const SpeechRequest& request) {
      std::lock_guard lock(mutex_);
      played_.push_back(request);
    };
    fake->makeAudioPlayer = makeSpeaker;
  }
  ~FliteTTSTest() override { fs::remove_all(dir_); }

  // Matches the platform's player factory. The string is for an error message and goes unused, as
  // this factory does not fail. Being static, it can also be called from a test's own factory and
  // put back afterwards.
  static std::shared_ptr<AudioPlayer> makeSpeaker(std::shared_ptr<const platform::WavData> sound,
                                                  std::string*) {
    return std::make_shared<FakeSpeaker>(std::move(sound));
  }
  // Returns a copy made under the lock, so the caller can walk through it while other requests are
  // still being recorded.
  std::vector<SpeechRequest> played() {
    std::lock_guard lock(mutex_);
    return played_;
  }
  // Relies on the request being recorded by the time speak returns, and on nobody else speaking
  // meanwhile. The count is checked with EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  SpeechRequest speakAlone(const std::string& voice, float pitch, float variance, float speed,
                           const std::string& text) {
    const std::size_t before = played().size();
    tts_.speak(voice, pitch, variance, speed, text);
    const auto all = played();
    EXPECT_EQ(all.size(), before + 1) << text;
    return all.empty() ? SpeechRequest{} : all.back();
  }

  testing_support::InstalledFakePlatform fake;
  fs::path dir_;
  // Declared after fake, so the engine is constructed after the fake platform and destroyed before
  // it.
  FliteTTS tts_;
  std::mutex mutex_;
  std::vector<SpeechRequest> played_;
};

TEST_F(FliteTTSTest, TheAnnouncementIsAudibleSpeechOfPlausibleLengthAndLeavesNoFile) {
  const SpeechRequest request = speakAlone("cmu_us_awb", 70, 20, 0.8f, "Ghost. signal. acquired.");
  EXPECT_EQ(request.text, "Ghost. signal. acquired.");
  EXPECT_EQ(request.voice, "cmu_us_awb");
  EXPECT_FLOAT_EQ(request.pitch, 70);
  EXPECT_FLOAT_EQ(request.variance, 20);
  EXPECT_FLOAT_EQ(request.speed, 0.8f);
  EXPECT_EQ(request.sampleRate, 16000);
  EXPECT_GT(request.duration(), 1.0);
  EXPECT_LT(request.duration(), 4.0);
  // The limits on length and loudness are wide on purpose: they tell speech from silence or noise
  // of the wrong length without tying the test to exact samples.
  EXPECT_GT(rms(request.samples), 1000);

  // The player got exactly the synthesised sound through the file, and the file is gone.
  auto player = tts_.audioPlayer();
  ASSERT_TRUE(player);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->sound().bitsPerSample, 16);
  EXPECT_EQ(player->sound().monoInt16(), request.samples);
  // is_empty fails on a folder that does not exist, so this shows both that the engine made the
  // folder and that it removed its file.
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(FliteTTSTest, TextsShorterThanTwoCharactersAreSpokenAsTheEmptyText) {
  const auto silence = speakAlone("cmu_us_awb", 70, 10, 2.1f, "").samples;
  EXPECT_LT(rms(silence), 200);
  // The accented letter takes two bytes in UTF-8 but is one character, so it only counts as too
  // short if characters are counted and not bytes.
  for (const char* shortText : {"I", "\xC3\xA9" /* one accented letter */}) {
    EXPECT_EQ(speakAlone("cmu_us_awb", 70, 10, 2.1f, shortText).samples.size(), silence.size())
        << shortText;
  }
  // Two characters are the shortest text that is really spoken, so this checks the other side of
  // the limit.
  const SpeechRequest no = speakAlone("cmu_us_awb", 70, 10, 1.0f, "NO");
  EXPECT_GT(rms(no.samples), 1000);
  EXPECT_GT(no.duration(), 0.3);
  EXPECT_LT(no.duration(), 1.5);
}

// The speed value stretches the duration: a larger number means slower speech. The tolerance lets
// the ratio lie between 7 and 9.
TEST_F(FliteTTSTest, SpeedEightMakesAWordAboutEightTimesLonger) {
  const double normal = speakAlone("cmu_us_awb", 0, 0, 1.0f, "NO").duration();
  const double slow = speakAlone("cmu_us_awb", 0, 0, 8.0f, "NO").duration();
  EXPECT_NEAR(slow / normal, 8.0, 1.0);
}

TEST_F(FliteTTSTest, AnUnknownVoiceKeepsTheCurrentOneAndProsodyStaysWithItsVoice) {
  // The temporary Request lasts only until the end of this statement; the calls after it go to the
  // engine directly.
  FliteTTS::Request(tts_).setVoice("cmu_us_awb");
  tts_.setPitch(0, 0, 8.0f);
  tts_.setVoice("cmu_us_slt");
  tts_.setPitch(180, 15, 1.2f);
  // The unknown name changes nothing, so the next text is spoken by slt with pitch 180 and speed
  // 1.2. Going back to awb later must bring back its speed of 8, which shows that the settings are
  // kept for each voice.
  tts_.setVoice("cmu_us_bogus");
  tts_.speakText("NO");
  SpeechRequest request = played().back();
  EXPECT_EQ(request.voice, "cmu_us_slt");
  EXPECT_FLOAT_EQ(request.pitch, 180);
  EXPECT_FLOAT_EQ(request.speed, 1.2f);

  tts_.setVoice("cmu_us_awb");
  tts_.speakText("NO");
  request = played().back();
  EXPECT_EQ(request.voice, "cmu_us_awb");
  EXPECT_FLOAT_EQ(request.speed, 8.0f);
}

TEST_F(FliteTTSTest, EachVoiceOfTheTableSpeaks) {
  for (const char* voice :
       {"cmu_us_kal", "cmu_us_kal16", "cmu_us_rms", "cmu_us_awb", "cmu_us_slt"}) {
    const SpeechRequest request = speakAlone(voice, 100, 10, 1.0f, "YES");
    EXPECT_EQ(request.voice, voice);
    EXPECT_GT(rms(request.samples), 500) << voice;
  }
}

TEST_F(FliteTTSTest, ANewRequestCutsOffTheSoundOfThePreviousOne) {
  tts_.speak("cmu_us_awb", 70, 20, 0.8f, "Signal. lost.");
  // Holding the pointer keeps the first player alive after the engine has replaced it, so its
  // state can still be checked.
  auto first = tts_.audioPlayer();
  tts_.speak("cmu_us_awb", 70, 10, 2.1f, "YES");
  auto second = tts_.audioPlayer();
  ASSERT_NE(first, second);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
}

TEST_F(FliteTTSTest, StopTalkingSilencesTheSoundAndTheNextRequestPlays) {
  tts_.speak("cmu_us_awb", 70, 10, 2.1f, "YES");
  auto player = tts_.audioPlayer();
  tts_.stopTalking();
  // The flag stays set after the sound has stopped, until the next request clears it.
  EXPECT_TRUE(tts_.cancel());
  EXPECT_FALSE(player->isPlaying());

  tts_.speak("cmu_us_awb", 70, 10, 2.1f, "NO");
  EXPECT_FALSE(tts_.cancel());
  EXPECT_TRUE(tts_.audioPlayer()->isPlaying());
  EXPECT_EQ(played().back().text, "NO");
}

// A full or broken scratch folder must not silence a ghost nor lose its utterance: the sound
// is played from memory, the very samples recorded.
TEST_F(FliteTTSTest, ASpeechFolderThatCannotBeMadePlaysFromMemoryWithAWarning) {
  tts_.speak("cmu_us_awb", 70, 10, 2.1f, "YES");
  auto before = tts_.audioPlayer();
  fs::create_directories(dir_);
  std::ofstream(dir_ / "plain-file") << "x";
  // A folder cannot be created beneath a plain file, so the engine has nowhere to write its sound.
  fake->temporary = dir_ / "plain-file" / "umbrascope";
  // Capturing starts after the first, ordinary utterance, so the one line expected below must come
  // from the second.
  platform::LogCapture log;
  tts_.speak("cmu_us_awb", 70, 10, 2.1f, "YES");
  ASSERT_EQ(played().size(), 2u);
  EXPECT_EQ(played().back().text, "YES");
  EXPECT_FALSE(before->isPlaying());
  ASSERT_NE(tts_.audioPlayer(), nullptr);
  EXPECT_EQ(tts_.audioPlayer()->sound().samplesInt16(), played().back().samples);
  EXPECT_EQ(tts_.audioPlayer()->sound().sampleRate, played().back().sampleRate);
  // The earlier player must still hold its own sound: playing from memory may not overwrite
  // samples that another player uses.
  EXPECT_EQ(before->sound().samplesInt16(), played().front().samples);
  ASSERT_EQ(log.systemLines().size(), 1u);
  EXPECT_EQ(log.systemLines()[0].rfind(
                "WARNING: speech played without its file, cannot create the folder", 0),
            0u)
      << log.systemLines()[0];
}

TEST_F(FliteTTSTest, StopTalkingDuringSynthesisKeepsThatRequestFromPlaying) {
  tts_.speak("cmu_us_awb", 70, 10, 2.1f, "YES");
  auto before = tts_.audioPlayer();
  // The next request's player is made once its sound is synthesised, before it may play: the
  // request waits there until another thread has stopped the talking. It clears a stop that came
  // before it, so the flag is set on the way in to show that.
  std::latch synthesised(1);
  std::latch stopped(1);
  // Runs on the speaking thread: it reports that the sound is ready, then holds the request back
  // until the main thread has called stopTalking. The two latches fix this order without any
  // sleeping.
  fake->makeAudioPlayer = [&](std::shared_ptr<const platform::WavData> sound, std::string* error) {
    synthesised.count_down();
    stopped.wait();
    return makeSpeaker(std::move(sound), error);
  };
  tts_.setCancel(true);
  std::thread speaker([&] { tts_.speak("cmu_us_awb", 70, 20, 0.8f, "Signal. lost."); });
  synthesised.wait();
  // The flag was set before the thread began, so finding it clear here shows that the new request
  // reset it. The stop that follows therefore belongs to this request.
  EXPECT_FALSE(tts_.cancel());
  tts_.stopTalking();
  stopped.count_down();
  speaker.join();
  // The replaced factory refers to the local latches, which are used up. Counting down a latch
  // that is already at zero is undefined, so the next speak needs the ordinary factory.
  fake->makeAudioPlayer = makeSpeaker;

  // A request stopped before playing is not recorded either, and the engine keeps the previous
  // player, which the stop has silenced.
  EXPECT_EQ(played().size(), 1u);
  EXPECT_EQ(tts_.audioPlayer(), before);
  EXPECT_FALSE(before->isPlaying());
  EXPECT_TRUE(fs::is_empty(dir_));

  tts_.speak("cmu_us_awb", 70, 10, 2.1f, "NO");
  EXPECT_EQ(played().size(), 2u);
  EXPECT_TRUE(tts_.audioPlayer()->isPlaying());
}

TEST_F(FliteTTSTest, RequestsFromTwoThreadsAreServedWholeOneAfterTheOther) {
  constexpr int kIterations = 200;
  auto hammer = [this](const char* voice, float pitch, const std::string& prefix) {
    for (int i = 0; i < kIterations; ++i) {
      // The yields give the other thread every chance to come between the calls.
      FliteTTS::Request request(tts_);
      request.setVoice(voice);
      std::this_thread::yield();
      request.setPitch(pitch, 10, 1.0f);
      std::this_thread::yield();
      request.speakText(prefix + std::to_string(i));
    }
  };
  // Each thread has its own voice, pitch and text prefix, so a recorded request shows which thread
  // it came from and whether its settings belong together.
  std::thread ghost(hammer, "cmu_us_kal", 110.0f, "B");
  hammer("cmu_us_kal16", 90.0f, "A");
  ghost.join();

  const auto all = played();
  // Every request must be there: a thread that has to wait for the other may be delayed but not
  // dropped, giving 2 * 200 = 400 in all.
  ASSERT_EQ(all.size(), 2u * kIterations);
  int fromGhost = 0;
  for (const SpeechRequest& request : all) {
    // A request another thread's call came into would carry that thread's voice or pitch.
    const bool ghostRequest = request.text[0] == 'B';
    fromGhost += ghostRequest;
    EXPECT_EQ(request.voice, ghostRequest ? "cmu_us_kal" : "cmu_us_kal16") << request.text;
    EXPECT_FLOAT_EQ(request.pitch, ghostRequest ? 110.0f : 90.0f) << request.text;
  }
  EXPECT_EQ(fromGhost, kIterations);
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
