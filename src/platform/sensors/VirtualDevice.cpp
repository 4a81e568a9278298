/*
 * Holds the one shared device pose under a mutex, normalising what the setters are given. A run of
 * non-finite readings is logged once, until a good one arrives.
 */
#include "platform/sensors/VirtualDevice.h"

#include <cmath>

#include "platform/system/Format.h"
#include "platform/system/Log.h"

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
  if (!std::isfinite(degrees)) {
    ignore(ignoringHeading_, "heading");
    return;
  }
  // fmod keeps the sign, so -90 stays -90 and becomes 270 below.
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0) wrapped += 360.0;
  // fmod of a tiny negative angle can round up to exactly 360.
  if (wrapped >= 360.0) wrapped = 0.0;
  std::lock_guard lock(mutex_);
  pose_.heading = wrapped;
  ignoringHeading_ = false;
}

void VirtualDevice::setGravity(double x, double y, double z) {
  const double length = std::hypot(x, y, z);  // no overflow for readings far out of range
  if (!std::isfinite(length)) {
    ignore(ignoringGravity_, "gravity");
    return;
  }
  // A zero vector has no direction, so the last gravity stays. Otherwise (0, 3, 4) is stored as
  // (0, 0.6, 0.8).
  if (!(length > 0)) return;
  std::lock_guard lock(mutex_);
  pose_.gravity = Gravity{x / length, y / length, z / length};
  ignoringGravity_ = false;
}

void VirtualDevice::ignore(bool& ignoring, const char* what) {
  {
    // The lock ends before logging, so other threads need not wait for the log.
    std::lock_guard lock(mutex_);
    if (ignoring) return;
    ignoring = true;
  }
  Log::system(format("WARNING: %@ sensor gave a reading that is not a number, ignored", {what}));
}

}  // namespace platform
