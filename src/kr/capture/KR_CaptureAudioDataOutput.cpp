/*
 * Takes the sample buffers of the capture session, lets only mono 16-bit ones through, converts
 * them to floats and passes each on as one signal. The object is its own delegate, so
 * captureOutput and addBuffer run on its serial queue, and so do the algos' addSignal calls: a
 * slow algo holds up the next buffer.
 */
#include "kr/capture/KR_CaptureAudioDataOutput.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "platform/capture/SampleConversion.h"
#include "platform/exec/Threads.h"

using platform::kAudioFormatLinearPCM;

std::shared_ptr<KR_CaptureAudioDataOutput> KR_CaptureAudioDataOutput::initWithAlgos(
    std::shared_ptr<KR_AlgoList> algos) {
  std::shared_ptr<KR_CaptureAudioDataOutput> output(
      new KR_CaptureAudioDataOutput(std::move(algos)));
  // The delegate is a weak pointer, so the output does not keep itself alive. That pointer needs
  // an existing shared owner, which a constructor could not provide.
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
  auto samples = platform::int16SamplesAsFloats(*sampleBuffer);
  if (!samples) return;
  // The matrix wraps the floats without copying them, one row with a column per sample: 1024
  // samples give 1 x 1024. The storage lasts until this function returns.
  addBuffer(cv::Mat_<float>(1, static_cast<int>(samples->size()), samples->data()));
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
