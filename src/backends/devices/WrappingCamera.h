#pragma once

#include <memory>
#include <string>

#include "platform/capture/CaptureVideoDevice.h"

namespace devices {

// A camera that is another one with something added: it answers as that camera, and the
// wrapper overrides what it changes.
class WrappingCamera : public platform::CaptureVideoDevice {
 public:
  explicit WrappingCamera(std::shared_ptr<platform::CaptureVideoDevice> camera)
      : camera_(std::move(camera)) {}

  std::string localizedName() const override { return camera_->localizedName(); }
  platform::Problem open() override { return camera_->open(); }
  double deliveryInterval() const override { return camera_->deliveryInterval(); }
  void beginDelivery() override { camera_->beginDelivery(); }
  void endDelivery() override { camera_->endDelivery(); }

 protected:
  platform::CaptureVideoDevice& camera() const { return *camera_; }

 private:
  std::shared_ptr<platform::CaptureVideoDevice> camera_;
};

}  // namespace devices
