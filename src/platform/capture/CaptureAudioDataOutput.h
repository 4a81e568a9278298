#pragma once

#include <memory>

#include "platform/capture/CaptureDataOutput.h"

namespace platform {

// Microphone buffers for a delegate, exactly as the microphone recorded them; none is dropped.
class CaptureAudioDataOutput : public CaptureDataOutput {
 public:
  static std::shared_ptr<CaptureAudioDataOutput> create();

  void receiveAudio(const std::shared_ptr<CaptureSampleBuffer>& buffer) override;

 protected:
  CaptureAudioDataOutput() : CaptureDataOutput(Kind::AudioData) {}
};

}  // namespace platform
