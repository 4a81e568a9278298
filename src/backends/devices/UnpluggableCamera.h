#pragma once

#include <atomic>
#include <memory>

#include "platform/capture/CaptureVideoDevice.h"

namespace devices {

// A camera whose cable can be pulled: it is the camera it wraps until unplug(), then every
// capture fails as a camera that went away does.
class UnpluggableCamera : public platform::CaptureVideoDevice {
 public:
  explicit UnpluggableCamera(std::shared_ptr<platform::CaptureVideoDevice> camera);

  // From now on the camera cannot deliver. Any thread.
  void unplug() { unplugged_.store(true); }

  std::string localizedName() const override { return camera_->localizedName(); }
  platform::Problem open() override;
  double deliveryInterval() const override { return camera_->deliveryInterval(); }
  void beginDelivery() override { camera_->beginDelivery(); }
  void endDelivery() override { camera_->endDelivery(); }
  cv::Mat captureFrame(cv::Size size) override;
  std::shared_ptr<platform::CapturePixelBuffer> capturePixelBuffer(
      cv::Size size, std::uint32_t pixelFormat) override;

 private:
  std::shared_ptr<platform::CaptureVideoDevice> camera_;
  std::atomic<bool> unplugged_{false};
};

}  // namespace devices
