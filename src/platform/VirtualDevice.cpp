/*
 * Keeps one process-wide device pose behind a mutex; the setters normalise their input before they
 * lock, and pose() returns a copy.
 */
#include "platform/VirtualDevice.h"

#include <cmath>

namespace platform {

VirtualDevice& VirtualDevice::shared() {
  static VirtualDevice device;
  return device;
}

VirtualDevice::Pose VirtualDevice::pose() const {
  std::lock_guard lock(mutex_);
  return pose_;
}

void VirtualDevice::setHeading(double degrees) {
  // fmod keeps the sign of the angle: -450 gives -90, which the next line turns into 270.
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0) wrapped += 360.0;
  // fmod of a tiny negative angle can round up to exactly 360.
  if (wrapped >= 360.0) wrapped = 0.0;
  std::lock_guard lock(mutex_);
  pose_.heading = wrapped;
}

void VirtualDevice::setGravity(double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  // The negated comparison also catches NaN; without a usable direction the previous gravity
  // stays.
  if (!(length > 0) || !std::isfinite(length)) return;
  std::lock_guard lock(mutex_);
  pose_.gravity = Gravity{x / length, y / length, z / length};
}

}  // namespace platform
