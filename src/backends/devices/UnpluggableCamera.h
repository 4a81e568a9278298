#pragma once

#include <atomic>
#include <memory>

#include "backends/devices/WrappingCamera.h"

namespace devices {

// A camera whose cable can be pulled: it is the camera it wraps until unplug(), then every
// capture fails as a camera that went away does.
class UnpluggableCamera : public WrappingCamera {
 public:
  explicit UnpluggableCamera(std::shared_ptr<platform::CaptureVideoDevice> camera);

  // From now on the camera cannot deliver. Any thread.
  void unplug() { unplugged_.store(true); }

  platform::Problem open() override;
  cv::Mat captureFrame(cv::Size size) override;
  std::shared_ptr<platform::CapturePixelBuffer> capturePixelBuffer(
      cv::Size size, std::uint32_t pixelFormat) override;

 private:
  std::atomic<bool> unplugged_{false};
};

}  // namespace devices
