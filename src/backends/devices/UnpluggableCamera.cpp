/*
 * Checks one atomic flag before passing an open or a capture to the wrapped camera; once it is
 * set, opening returns a problem and capturing throws, both with the same text.
 */
#include "backends/devices/UnpluggableCamera.h"

namespace devices {

namespace {
constexpr const char* kUnplugged = "unplugged";
}  // namespace

UnpluggableCamera::UnpluggableCamera(std::shared_ptr<platform::CaptureVideoDevice> camera)
    : WrappingCamera(std::move(camera)) {}

platform::Problem UnpluggableCamera::open() {
  if (unplugged_.load()) return platform::Problem(kUnplugged);
  return camera().open();
}

cv::Mat UnpluggableCamera::captureFrame(cv::Size size) {
  // A capture already past this check when unplug() is called still goes to the wrapped camera.
  if (unplugged_.load()) throw platform::CaptureDeviceError(kUnplugged);
  return camera().captureFrame(size);
}

std::shared_ptr<platform::CapturePixelBuffer> UnpluggableCamera::capturePixelBuffer(
    cv::Size size, std::uint32_t pixelFormat) {
  if (unplugged_.load()) throw platform::CaptureDeviceError(kUnplugged);
  return camera().capturePixelBuffer(size, pixelFormat);
}

}  // namespace devices
