/*
 * Asks whichever platform is installed at the time of the call.
 */
#include "platform/capture/CaptureDevice.h"

#include "platform/Platform.h"

namespace platform {

std::shared_ptr<CaptureDevice> CaptureDevice::defaultDevice(MediaType type) {
  return Platform::current()->defaultCaptureDevice(type);
}

}  // namespace platform
