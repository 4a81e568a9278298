#include "backends/devices/SteadyingCamera.h"

#include "platform/sensors/DevicePose.h"

namespace devices {

SteadyingCamera::SteadyingCamera(std::shared_ptr<platform::CaptureVideoDevice> camera,
                                 FieldOfView fieldOfView)
    : WrappingCamera(std::move(camera)), fieldOfView_(std::move(fieldOfView)) {}

cv::Mat SteadyingCamera::captureFrame(cv::Size size) {
  cv::Mat frame = camera().captureFrame(size);
  // The estimator makes the frame grey once it has reduced it.
  follow(frame);
  return frame;
}

std::shared_ptr<platform::CapturePixelBuffer> SteadyingCamera::capturePixelBuffer(
    cv::Size size, std::uint32_t pixelFormat) {
  auto buffer = camera().capturePixelBuffer(size, pixelFormat);
  if (!buffer) return buffer;
  buffer->lockBaseAddress();
  // A planar buffer's first plane is its luma; a packed one is BGRA.
  follow(buffer->planeMat(0));
  buffer->unlockBaseAddress();
  return buffer;
}

void SteadyingCamera::follow(const cv::Mat& picture) {
  std::optional<platform::DeviceTurn> turn;
  {
    std::lock_guard lock(mutex_);
    if (picture.size() != fieldSize_) {
      estimator_ = motion::RotationEstimator(fieldOfView_(picture.size()));
      fieldSize_ = picture.size();
    }
    turn = estimator_.next(picture);
  }
  if (turn) platform::DevicePose::current()->turn(*turn);
}

}  // namespace devices
