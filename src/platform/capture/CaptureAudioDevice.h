#pragma once

#include <memory>
#include <vector>

#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureSampleBuffer.h"

namespace platform {

// A microphone: each poll answers the audio buffers recorded since the last one, in order.
class CaptureAudioDevice : public CaptureDevice {
 public:
  MediaType mediaType() const final { return MediaType::Audio; }

  // Called on the session's microphone queue. Throws CaptureDeviceError when the microphone
  // can no longer deliver.
  virtual std::vector<std::shared_ptr<CaptureSampleBuffer>> captureAudio() = 0;
};

}  // namespace platform
