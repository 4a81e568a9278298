/*
 * Hands on the wrapped camera's frames while feeding the brightness of each to a rotation
 * estimator. Both capture calls end in follow(), which updates the estimator under the mutex and
 * then turns the current device pose.
 */
#include "backends/devices/SteadyingCamera.h"

#include <opencv2/imgproc.hpp>

#include "platform/sensors/DevicePose.h"

namespace devices {

SteadyingCamera::SteadyingCamera(std::shared_ptr<platform::CaptureVideoDevice> camera,
                                 FieldOfView fieldOfView)
    : WrappingCamera(std::move(camera)), fieldOfView_(std::move(fieldOfView)) {}

cv::Mat SteadyingCamera::captureFrame(cv::Size size) {
  cv::Mat frame = camera().captureFrame(size);
  cv::Mat luma;
  cv::cvtColor(frame, luma, cv::COLOR_BGR2GRAY);
  follow(luma);
  return frame;
}

std::shared_ptr<platform::CapturePixelBuffer> SteadyingCamera::capturePixelBuffer(
    cv::Size size, std::uint32_t pixelFormat) {
  auto buffer = camera().capturePixelBuffer(size, pixelFormat);
  if (!buffer) return buffer;
  buffer->lockBaseAddress();
  if (buffer->isPlanar()) {
    // Plane 0 of a planar buffer is the luma already, so it is followed without conversion, while
    // the buffer is still locked.
    follow(buffer->planeMat(0));
  } else {
    cv::Mat luma;
    cv::cvtColor(buffer->planeMat(0), luma, cv::COLOR_BGRA2GRAY);
    follow(luma);
  }
  buffer->unlockBaseAddress();
  return buffer;
}

void SteadyingCamera::follow(const cv::Mat& luma) {
  std::optional<platform::DeviceTurn> turn;
  {
    std::lock_guard lock(mutex_);
    // Another picture size has its own field of view, so the estimator starts afresh and forgets
    // the earlier frames.
    if (luma.size() != fieldSize_) {
      estimator_ = motion::RotationEstimator(fieldOfView_(luma.size()));
      fieldSize_ = luma.size();
    }
    turn = estimator_.next(luma);
  }
  // The mutex is released before the pose is called.
  if (turn) platform::DevicePose::current()->turn(*turn);
}

}  // namespace devices
