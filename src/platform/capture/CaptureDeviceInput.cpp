/*
 * Opens a device before wrapping it, so an input is made only from a device whose open()
 * succeeded.
 */
#include "platform/capture/CaptureDeviceInput.h"

namespace platform {

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::withDevice(
    std::shared_ptr<CaptureDevice> device, std::string& error) {
  if (!device) {
    error = "no device";
    return nullptr;
  }
  if (const Problem opened = device->open(); opened.failed()) {
    error = opened.message();
    return nullptr;
  }
  // std::make_shared could not reach the private constructor.
  return std::shared_ptr<CaptureDeviceInput>(new CaptureDeviceInput(std::move(device)));
}

}  // namespace platform
