#include "kr/capture/KR_CaptureAudioDataOutput.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <vector>

#include "platform/Threads.h"

using platform::kAudioFormatLinearPCM;

std::shared_ptr<KR_CaptureAudioDataOutput> KR_CaptureAudioDataOutput::initWithAlgos(
    std::shared_ptr<KR_AlgoList> algos) {
  std::shared_ptr<KR_CaptureAudioDataOutput> output(new KR_CaptureAudioDataOutput(std::move(algos)));
  output->setSampleBufferDelegate(std::weak_ptr<platform::CaptureSampleBufferDelegate>(output),
                                  platform::DispatchQueue::serial("audioQueue"));
  return output;
}

void KR_CaptureAudioDataOutput::captureOutput(
    platform::CaptureOutput& /*output*/,
    const std::shared_ptr<platform::CaptureSampleBuffer>& sampleBuffer,
    platform::CaptureConnection& /*connection*/) {
  const platform::AudioStreamDescription* desc = sampleBuffer->audioStreamDescription();
  if (desc == nullptr) return;  // not audio at all
  assert(desc->mFormatID == kAudioFormatLinearPCM);
  if (desc->mChannelsPerFrame != 1 || desc->mBitsPerChannel != 16) return;
  // Never read past the bytes the buffer holds, whatever its sample count claims.
  const std::size_t n =
      std::min(sampleBuffer->numSamples(), sampleBuffer->dataLength() / sizeof(std::int16_t));
  std::vector<float> samples;
  try {
    samples.resize(n);
  } catch (const std::bad_alloc&) {
    return;
  }
  const std::uint8_t* data = sampleBuffer->dataPointer();
  for (std::size_t i = 0; i < n; ++i) {
    std::int16_t sample;
    std::memcpy(&sample, data + i * sizeof sample, sizeof sample);
    samples[i] = static_cast<float>(sample);
  }
  addBuffer(cv::Mat_<float>(1, static_cast<int>(n), samples.data()));
}

void KR_CaptureAudioDataOutput::addBuffer(const cv::Mat_<float>& buffer) {
  auto signal = std::make_shared<KR_Signal>(buffer);
  for (const auto& algo : *_algos) algo->addSignal(signal);
}

KR_ClassDescription KR_CaptureAudioDataOutput::classDescription() {
  return {"KR_CaptureAudioDataOutput",
          "CaptureAudioDataOutput",
          {"CaptureSampleBufferDelegate"},
          {{"@", "_algos"}},
          {},
          {{"@", "initWithAlgos:", {"@"}},
           {"v", "captureOutput:didOutputSampleBuffer:fromConnection:", {"@", "@", "@"}},
           {"v", "addBuffer:", {"^{Mat_<float>}"}}},
          {}};
}
