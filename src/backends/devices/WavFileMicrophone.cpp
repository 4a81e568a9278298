/*
 * Cuts a sound into fixed-size sample buffers timed by the platform clock. beginDelivery() sets
 * the start time, and captureAudio() works out how many buffers are due since then and returns
 * those still owed, each built from its index alone. A sound read from a file must be loaded by
 * open() first, or captureAudio() throws.
 */
#include "backends/devices/WavFileMicrophone.h"

#include <algorithm>
#include <cmath>

#include "platform/exec/Clock.h"

namespace devices {
namespace {

// Buffers a late poll may catch up with at once; beyond that the clock has jumped (a paused
// process) and the missed sound is dropped instead of arriving in a burst.
constexpr std::size_t kMaxCatchUp = 8;

}  // namespace

// file_ is declared before name_ and so initialised first, which lets name_ read the path after
// the parameter was moved from.
WavFileMicrophone::WavFileMicrophone(std::filesystem::path file)
    : file_(std::move(file)), name_(file_->filename().string()) {}

WavFileMicrophone::WavFileMicrophone(platform::WavData sound, std::string name)
    : name_(std::move(name)), sound_(std::move(sound)) {}

std::shared_ptr<WavFileMicrophone> WavFileMicrophone::silence() {
  platform::WavData nothing;
  nothing.sampleRate = 44100;
  nothing.channels = 1;
  nothing.bitsPerSample = 16;
  return std::shared_ptr<WavFileMicrophone>(new WavFileMicrophone(std::move(nothing), "Silence"));
}

platform::Problem WavFileMicrophone::open() {
  if (sound_) return platform::Problem::none();
  std::string error;
  sound_ = platform::readWav(*file_, &error);
  if (!sound_) return platform::Problem("cannot play " + file_->string() + ": " + error);
  return platform::Problem::none();
}

double WavFileMicrophone::deliveryInterval() const {
  // The fallback rate serves before open() and for a rate of zero, so the division is always
  // defined; 1024 / 44100 is about 23 ms.
  const int rate = sound_ && sound_->sampleRate > 0 ? sound_->sampleRate : 44100;
  return static_cast<double>(kFramesPerBuffer) / rate;
}

void WavFileMicrophone::beginDelivery() {
  startTime_ = platform::Clock::now();
  delivered_ = 0;
}

std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> WavFileMicrophone::captureAudio() {
  if (!sound_) throw platform::CaptureDeviceError("the sound file is not loaded");
  const double elapsed = platform::Clock::now() - startTime_;
  // The small addition absorbs rounding: a poll right on the third boundary may compute 2.9999999,
  // which would otherwise floor to 2 and deliver that buffer one poll late.
  const auto due = static_cast<std::size_t>(std::floor(elapsed / deliveryInterval() + 1e-6));
  // With 5 delivered and 20 due, this skips to 12 and returns buffers 12 to 19. Their times follow
  // from their indices, so the skipped stretch remains as a gap.
  if (due > delivered_ + kMaxCatchUp) delivered_ = due - kMaxCatchUp;
  std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> buffers;
  for (; delivered_ < due; ++delivered_) buffers.push_back(bufferAt(delivered_));
  return buffers;
}

std::shared_ptr<platform::CaptureSampleBuffer> WavFileMicrophone::bufferAt(
    std::size_t index) const {
  const auto frameBytes = static_cast<std::size_t>(sound_->bytesPerFrame());
  const std::size_t bufferBytes = kFramesPerBuffer * frameBytes;
  // Past the end of the file the microphone hears silence: zero bytes, or mid-scale for the
  // unsigned 8-bit format.
  std::vector<std::uint8_t> bytes(bufferBytes, sound_->bitsPerSample == 8 ? 0x80 : 0);
  const std::size_t begin = index * bufferBytes;
  // A sound without data never gets here, and a last partial chunk fills just the front of the
  // buffer; the rest stays silence.
  if (begin < sound_->data.size()) {
    const std::size_t count = std::min(bufferBytes, sound_->data.size() - begin);
    std::copy_n(sound_->data.begin() + static_cast<std::ptrdiff_t>(begin), count, bytes.begin());
  }
  const auto description = platform::AudioStreamDescription::linearPcm(
      sound_->sampleRate, sound_->channels, sound_->bitsPerSample, sound_->isFloat);
  return platform::CaptureSampleBuffer::audio(
      description, std::move(bytes), kFramesPerBuffer,
      startTime_ + static_cast<double>(index) * deliveryInterval());
}

}  // namespace devices
