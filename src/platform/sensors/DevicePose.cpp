#include "platform/sensors/DevicePose.h"

#include <cmath>

#include "platform/Platform.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"

namespace platform {

DevicePose& Platform::devicePose() { return devicePose_.get(); }

std::shared_ptr<DevicePose> DevicePose::current() {
  return Platform::currentPart(&Platform::devicePose);
}

DevicePose::Pose DevicePose::pose() const {
  std::lock_guard lock(mutex_);
  return pose_;
}

void DevicePose::setHeading(double degrees) {
  if (!std::isfinite(degrees)) {
    ignore(ignoringHeading_, "heading");
    return;
  }
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0) wrapped += 360.0;
  // fmod of a tiny negative angle can round up to exactly 360.
  if (wrapped >= 360.0) wrapped = 0.0;
  std::lock_guard lock(mutex_);
  pose_.heading = wrapped;
  ignoringHeading_ = false;
}

void DevicePose::setGravity(double x, double y, double z) {
  const double length = std::hypot(x, y, z);  // no overflow for readings far out of range
  if (!std::isfinite(length)) {
    ignore(ignoringGravity_, "gravity");
    return;
  }
  if (!(length > 0)) return;
  std::lock_guard lock(mutex_);
  pose_.gravity = Gravity{x / length, y / length, z / length};
  ignoringGravity_ = false;
}

void DevicePose::setHeadingCalibrationNeeded(bool needed) {
  std::lock_guard lock(mutex_);
  calibrationNeeded_ = needed;
}

bool DevicePose::headingCalibrationNeeded() const {
  std::lock_guard lock(mutex_);
  return calibrationNeeded_;
}

void DevicePose::ignore(bool& ignoring, const char* what) {
  {
    std::lock_guard lock(mutex_);
    if (ignoring) return;
    ignoring = true;
  }
  Log::system(format("WARNING: %@ sensor gave a reading that is not a number, ignored", {what}));
}

}  // namespace platform
