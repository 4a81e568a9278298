#pragma once

#include <opencv2/core.hpp>

#include "platform/CaptureDevice.h"

namespace platform {

// A camera: it answers the picture it sees now, upright as the user holds the device.
class CaptureVideoDevice : public CaptureDevice {
 public:
  MediaType mediaType() const final { return MediaType::Video; }
  double deliveryInterval() const override { return 1.0 / 30.0; }

  // An 8-bit BGR picture of exactly `size`, upright. Called on the session's camera queue.
  // Throws CaptureDeviceError when the camera can no longer deliver.
  virtual cv::Mat captureFrame(cv::Size size) = 0;
};

}  // namespace platform
