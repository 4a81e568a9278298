// WAV microphone files: a sound is either refused with a reason or has a supported format
// and whole frames only, and the microphone plays it as buffers of its own format.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "backends/devices/WavFileMicrophone.h"
#include "platform/capture/CaptureSampleBuffer.h"
#include "platform/exec/Executor.h"
#include "platform/exec/SimulatedExecutor.h"
#include "platform/system/WavFile.h"

namespace {

void checkSound(const platform::WavData& wav) {
  FUZZ_CHECK(wav.channels >= 1 && wav.channels <= 64);
  FUZZ_CHECK(wav.sampleRate >= 1 && wav.sampleRate <= 1'000'000);
  FUZZ_CHECK(wav.isFloat ? wav.bitsPerSample == 32
                         : (wav.bitsPerSample == 8 || wav.bitsPerSample == 16 ||
                            wav.bitsPerSample == 24 || wav.bitsPerSample == 32));
  const auto frameBytes = static_cast<std::size_t>(wav.bytesPerFrame());
  FUZZ_CHECK(wav.data.size() % frameBytes == 0);
  FUZZ_CHECK(wav.frameCount() == wav.data.size() / frameBytes);
  FUZZ_CHECK(wav.samplesInt16().size() ==
             wav.frameCount() * static_cast<std::size_t>(wav.channels));
  FUZZ_CHECK(wav.monoInt16().size() == wav.frameCount());
}

// Three buffers' worth of clock time gives three full buffers, whatever the file holds.
void checkMicrophone(const std::filesystem::path& file, const platform::WavData& wav) {
  const auto clock = std::make_shared<platform::SimulatedExecutor>();
  const platform::ScopedExecutor installed(clock);
  devices::WavFileMicrophone microphone(file);
  FUZZ_CHECK(microphone.open().ok());
  microphone.beginDelivery();
  clock->runFor(3 * microphone.deliveryInterval());
  const auto buffers = microphone.captureAudio();
  FUZZ_CHECK(buffers.size() == 3);
  for (const auto& buffer : buffers) {
    FUZZ_CHECK(buffer->numSamples() == devices::WavFileMicrophone::kFramesPerBuffer);
    FUZZ_CHECK(buffer->dataLength() == devices::WavFileMicrophone::kFramesPerBuffer *
                                           static_cast<std::size_t>(wav.bytesPerFrame()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto wav = platform::parseWav(data, size, &error);
  if (!wav) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  checkSound(*wav);
  if (wav->bitsPerSample == 16 && !wav->isFloat) {
    // What the app writes reads back the same.
    const auto samples = wav->samplesInt16();
    const auto bytes = platform::encodeWav16(wav->sampleRate, wav->channels, samples);
    const auto again = platform::parseWav(bytes.data(), bytes.size(), nullptr);
    FUZZ_CHECK(again && again->samplesInt16() == samples);
  }
  checkMicrophone(ScratchFolder::write("microphone.wav", data, size), *wav);
  return 0;
}
