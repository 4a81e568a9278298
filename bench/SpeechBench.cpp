// Synthesis time of the app's speech requests. The sound goes to the recording player, so the
// figures are flite plus the wave file round trip; "rtf" is seconds of speech per second of
// synthesis.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "backends/devices/RecordingAudioPlayer.h"
#include "platform/Platform.h"
#include "platform/media/SpokenSound.h"
#include "speech/FliteTTS.h"

namespace {

// Plays into a journal, keeps the wave files in a folder of the benchmark's own and adds up the
// seconds spoken.
class RecordingPlatform : public platform::Platform {
 public:
  explicit RecordingPlatform(std::filesystem::path temporary) : temporary_(std::move(temporary)) {}
  void recordSpeech(const platform::SpokenSound& sound) override {
    spokenSeconds += sound.duration();
  }
  double spokenSeconds = 0;
  std::shared_ptr<platform::AudioPlayer> createAudioPlayer(
      std::shared_ptr<const platform::WavData> sound, std::string*) override {
    return std::make_shared<devices::RecordingAudioPlayer>(std::move(sound), journal_);
  }
  std::optional<std::filesystem::path> temporaryDirectory() const override { return temporary_; }

 private:
  std::filesystem::path temporary_;
  std::shared_ptr<devices::RecordingAudioPlayer::Journal> journal_ =
      std::make_shared<devices::RecordingAudioPlayer::Journal>(
          devices::RecordingAudioPlayer::Keep::TimesOnly);
};

void benchmarkRequest(benchmark::State& state, float pitch, float variance, float speed,
                      const char* text) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("speech-bench-" + std::to_string(::getpid()));
  const auto platform = std::make_shared<RecordingPlatform>(dir);
  const platform::ScopedPlatform installed(platform);
  FliteTTS tts;
  for (auto _ : state) tts.speak("cmu_us_awb", pitch, variance, speed, text);
  std::filesystem::remove_all(dir);
  state.counters["audio_s"] =
      benchmark::Counter(platform->spokenSeconds, benchmark::Counter::kAvgIterations);
  state.counters["rtf"] = benchmark::Counter(platform->spokenSeconds, benchmark::Counter::kIsRate);
}

void BM_SpeechAnnouncement(benchmark::State& state) {
  benchmarkRequest(state, 70.0f, 20.0f, 0.8f, "Ghost. signal. acquired.");
}
BENCHMARK(BM_SpeechAnnouncement)->Unit(benchmark::kMillisecond);

void BM_SpeechGhostWord(benchmark::State& state) {
  benchmarkRequest(state, 0.0f, 0.0f, 8.0f, "kitchen");
}
BENCHMARK(BM_SpeechGhostWord)->Unit(benchmark::kMillisecond);

void BM_SpeechAnswer(benchmark::State& state) {
  benchmarkRequest(state, 70.0f, 10.0f, 2.1f, "YES");
}
BENCHMARK(BM_SpeechAnswer)->Unit(benchmark::kMillisecond);

}  // namespace
