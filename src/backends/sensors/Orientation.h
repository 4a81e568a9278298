#pragma once

#include <opencv2/core.hpp>
#include <optional>

namespace sensors {

// The device's frame is the kernel's and the phone's: x to the right of the screen, y to its
// top, z out of it towards the user; the camera looks along -z.

// Gravity in g from an accelerometer's reading in m/s², which is the push against gravity.
cv::Vec3d gravityOf(const cv::Vec3d& acceleration);

// The magnetic heading, in degrees from 0 to 360, of where the camera looks, from gravity
// (pointing down, any length) and the magnetic field, both in the device's frame: the full
// rotation from the two, so tilting the device does not move it. Looking nearly straight down
// (or up) the camera's axis has no heading of its own; there the top (or bottom) edge's takes
// over, which is where the picture's top points. Nothing when the field lies along gravity or
// either is zero.
std::optional<double> cameraHeading(const cv::Vec3d& gravity, const cv::Vec3d& field);

// How far the field dips below the horizontal, in degrees (negative: above it).
double dipOf(const cv::Vec3d& gravity, const cv::Vec3d& field);

// The rotation taking the device's frame into the world's (north, east, down), from gravity and
// the field in the device's frame; nothing when the field lies along gravity or either is zero.
std::optional<cv::Matx33d> attitudeOf(const cv::Vec3d& gravity, const cv::Vec3d& field);

// Gravity and the camera's heading from one device's readings as they come, smoothed: gravity
// low-passed (the hand's shake left out), the heading from the field low-passed the same way,
// or, with a gyroscope, from the device's whole attitude turned by the rotation between
// readings and drawn towards the one gravity and the field give (a complementary filter), so
// it follows a turn at once without the field's jitter.
class OrientationFilter {
 public:
  // Readings taken at `time` (seconds), in the device's frame: acceleration in m/s², the
  // corrected field in gauss, rotation in rad/s; each may be missing.
  void update(double time, const std::optional<cv::Vec3d>& acceleration,
              const std::optional<cv::Vec3d>& field, const std::optional<cv::Vec3d>& rotation);

  // Of length 1, in g; nothing before the first acceleration.
  std::optional<cv::Vec3d> gravity() const { return gravity_; }
  // Degrees from 0 to 360; nothing before gravity and the field.
  std::optional<double> heading() const { return heading_; }

 private:
  std::optional<double> time_;
  std::optional<cv::Vec3d> gravity_;
  std::optional<cv::Vec3d> field_;
  std::optional<cv::Matx33d> attitude_;  // with a gyroscope
  std::optional<double> heading_;
};

}  // namespace sensors
