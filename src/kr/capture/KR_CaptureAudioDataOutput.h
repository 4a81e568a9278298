#pragma once

#include <memory>
#include <opencv2/core.hpp>

#include "kr/capture/KR_Algo.h"
#include "kr/capture/KR_ClassDescription.h"
#include "platform/capture/CaptureAudioDataOutput.h"

// Turns mono 16-bit microphone buffers into signals and hands each signal to every algo, in
// order, on the serial queue "audioQueue". Other layouts are skipped without a message.
class KR_CaptureAudioDataOutput : public platform::CaptureAudioDataOutput,
                                  public platform::CaptureSampleBufferDelegate {
 public:
  // initWithAlgos: its own delegate on the serial queue "audioQueue". The list is the
  // capture controller's own and must not change while the output is attached.
  static std::shared_ptr<KR_CaptureAudioDataOutput> initWithAlgos(
      std::shared_ptr<KR_AlgoList> algos);

  // On "audioQueue". The buffer must be linear PCM.
  void captureOutput(platform::CaptureOutput& output,
                     const std::shared_ptr<platform::CaptureSampleBuffer>& sampleBuffer,
                     platform::CaptureConnection& connection) override;
  // Builds one signal of the samples and sends it to every algo, one after the other.
  void addBuffer(const cv::Mat_<float>& buffer);

  // What the class tells KR_Debug about itself.
  static KR_ClassDescription classDescription();

 private:
  explicit KR_CaptureAudioDataOutput(std::shared_ptr<KR_AlgoList> algos)
      : _algos(std::move(algos)) {}

  std::shared_ptr<KR_AlgoList> _algos;
};
