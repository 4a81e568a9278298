#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>

#include "backends/devices/WrappingCamera.h"
#include "backends/motion/RotationEstimator.h"

namespace devices {

// A camera whose own picture turns the device pose: each frame's luma, as the camera gives it
// (before the app greys and blooms it), goes through a rotation estimator on the capture queue,
// and the turn it finds turns the pose of the platform installed at that moment, the compass
// and the accelerometer then only correcting the drift (platform::PoseFusion). Otherwise it is
// the camera it wraps.
class SteadyingCamera : public WrappingCamera {
 public:
  // The degrees across a picture's width for its size.
  using FieldOfView = std::function<double(cv::Size)>;

  SteadyingCamera(std::shared_ptr<platform::CaptureVideoDevice> camera, FieldOfView fieldOfView);

  // What a webcam shows across the upright picture the app asks of it, cut from its wider one.
  static constexpr double kWebcamFieldOfView = 30;

  cv::Mat captureFrame(cv::Size size) override;
  std::shared_ptr<platform::CapturePixelBuffer> capturePixelBuffer(
      cv::Size size, std::uint32_t pixelFormat) override;

 private:
  void follow(const cv::Mat& luma);

  FieldOfView fieldOfView_;
  std::mutex mutex_;  // guards estimator_ and fieldSize_: one frame followed at a time
  motion::RotationEstimator estimator_{kWebcamFieldOfView};
  cv::Size fieldSize_;  // the picture size the estimator's field of view is for
};

}  // namespace devices
