#pragma once

#include <memory>
#include <string>

#include "platform/capture/CaptureDevice.h"

namespace platform {

// A device opened for a session.
class CaptureDeviceInput {
 public:
  // The input of an opened device, or nullptr with the reason in `error` when the device
  // cannot be opened.
  [[nodiscard]] static std::shared_ptr<CaptureDeviceInput> withDevice(
      std::shared_ptr<CaptureDevice> device, std::string& error);

  const std::shared_ptr<CaptureDevice>& device() const { return device_; }
  MediaType mediaType() const { return device_->mediaType(); }

 private:
  explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}

  std::shared_ptr<CaptureDevice> device_;
};

}  // namespace platform
