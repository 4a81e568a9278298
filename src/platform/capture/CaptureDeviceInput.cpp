/*
 * Opens the device before wrapping it, so an input exists only once open() has raised no
 * objection; `error` is written only on failure.
 */
#include "platform/capture/CaptureDeviceInput.h"

namespace platform {

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::withDevice(
    std::shared_ptr<CaptureDevice> device, std::string& error) {
  if (!device) {
    error = "no device";
    return nullptr;
  }
  if (auto reason = device->open()) {
    error = *reason;
    return nullptr;
  }
  return std::shared_ptr<CaptureDeviceInput>(new CaptureDeviceInput(std::move(device)));
}

}  // namespace platform
