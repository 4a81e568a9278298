#pragma once

#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>

#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CapturePixelBuffer.h"

namespace platform {

// A camera: it answers the picture it sees now, upright as the user holds the device.
class CaptureVideoDevice : public CaptureDevice {
 public:
  MediaType mediaType() const final { return MediaType::Video; }
  double deliveryInterval() const override { return 1.0 / 30.0; }

  // An 8-bit BGR picture of exactly `size`, upright. Called on the session's camera queue.
  // Throws CaptureDeviceError when the camera can no longer deliver.
  virtual cv::Mat captureFrame(cv::Size size) = 0;
  // The same picture straight in a pixel format, for a camera that renders that format itself
  // and so spares the conversion from BGR; nullptr when it does not. Same queue and errors.
  virtual std::shared_ptr<CapturePixelBuffer> capturePixelBuffer(cv::Size /*size*/,
                                                                 std::uint32_t /*pixelFormat*/) {
    return nullptr;
  }
};

}  // namespace platform
