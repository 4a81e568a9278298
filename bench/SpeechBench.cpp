// Synthesis time of the app's speech requests. The sound goes to the recording player, so the
// figures are flite plus the wave file round trip; "rtf" is seconds of speech per second of
// synthesis.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "backends/devices/RecordingAudioPlayer.h"
#include "speech/FliteTTS.h"

namespace {

void benchmarkRequest(benchmark::State& state, float pitch, float variance, float speed,
                      const char* text) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("speech-bench-" + std::to_string(::getpid()));
  FliteTTS::setTemporaryDirectory(dir);
  devices::RecordingAudioPlayer::install();
  double spokenSeconds = 0;
  FliteTTS::setRequestObserver(
      [&](const speech::SpeechRequest& request) { spokenSeconds += request.duration(); });
  FliteTTS tts;
  for (auto _ : state) tts.speak("cmu_us_awb", pitch, variance, speed, text);
  FliteTTS::setRequestObserver(nullptr);
  platform::AudioPlayer::setFactory(nullptr);
  std::filesystem::remove_all(dir);
  state.counters["audio_s"] = benchmark::Counter(spokenSeconds, benchmark::Counter::kAvgIterations);
  state.counters["rtf"] = benchmark::Counter(spokenSeconds, benchmark::Counter::kIsRate);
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
