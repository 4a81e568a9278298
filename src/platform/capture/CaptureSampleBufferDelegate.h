#pragma once

#include <memory>

#include "platform/capture/CaptureConnection.h"
#include "platform/capture/CaptureSampleBuffer.h"

namespace platform {

class CaptureOutput;

// Receives the buffers of a data output, on the queue given with the delegate.
class CaptureSampleBufferDelegate {
 public:
  virtual ~CaptureSampleBufferDelegate() = default;
  virtual void captureOutput(CaptureOutput& output,
                             const std::shared_ptr<CaptureSampleBuffer>& sampleBuffer,
                             CaptureConnection& connection) = 0;
};

}  // namespace platform
