/*
 * Holds one heading and one gravity vector under a mutex and merges what several sources write to
 * them. setHeading() and setGravity() replace the values, turn() rotates both, and the read and
 * script calls ask PoseFusion how far a new value may move the pose. Headings pass through
 * keepHeading() and sensor gravity is scaled to length 1, so readers get both in their promised
 * ranges. Sources also leave a bit in drive_, which takeDrive() collects.
 */
#include "platform/sensors/DevicePose.h"

#include <cmath>
#include <numbers>

#include "platform/Platform.h"
#include "platform/exec/Clock.h"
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
  std::lock_guard lock(mutex_);
  keepHeading(degrees);
  ignoringHeading_ = false;
}

void DevicePose::keepHeading(double degrees) {
  // fmod keeps the sign of its argument: 725 gives 5, while -30 stays -30 and becomes 330 below.
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0) wrapped += 360.0;
  // fmod of a tiny negative angle can round up to exactly 360.
  if (wrapped >= 360.0) wrapped = 0.0;
  pose_.heading = wrapped;
}

void DevicePose::turn(const DeviceTurn& turn) {
  // One bad angle drops the whole turn, since a NaN let into the pose would stay in every later
  // sum.
  if (!std::isfinite(turn.yaw) || !std::isfinite(turn.pitch) || !std::isfinite(turn.roll)) return;
  constexpr double kRadians = std::numbers::pi / 180.0;
  const double now = Clock::now();
  std::lock_guard lock(mutex_);
  keepHeading(pose_.heading + turn.yaw);
  // Raising the view turns gravity about the device's x axis, rolling it about the z axis.
  Gravity& g = pose_.gravity;
  const double cp = std::cos(turn.pitch * kRadians), sp = std::sin(turn.pitch * kRadians);
  // Held apart because the next line still needs the old g.y. From upright (0, -1, 0), a pitch of
  // 90 gives y = 0 and z = 1.
  const double y = g.y * cp + g.z * sp;
  g.z = g.z * cp - g.y * sp;
  g.y = y;
  const double cr = std::cos(turn.roll * kRadians), sr = std::sin(turn.roll * kRadians);
  const double x = g.x * cr - g.y * sr;
  g.y = g.x * sr + g.y * cr;
  g.x = x;
  // Notes when the picture last moved the pose, under the same lock as the move itself.
  fusion_.pictureTurned(now);
  drive_.drivers |= kPicture;
  drive_.pictureYaw += turn.yaw;
}

void DevicePose::readHeading(double degrees) {
  if (!std::isfinite(degrees)) {
    ignore(ignoringHeading_, "heading");
    // Comes before the lock is taken, because ignore() locks mutex_ itself.
    return;
  }
  const double now = Clock::now();
  std::lock_guard lock(mutex_);
  keepHeading(fusion_.correctHeading(pose_.heading, degrees, now));
  drive_.drivers |= kCompass;
  ignoringHeading_ = false;
}

void DevicePose::readGravity(double x, double y, double z) {
  const double length = std::hypot(x, y, z);
  if (!std::isfinite(length)) {
    ignore(ignoringGravity_, "gravity");
    return;
  }
  if (!(length > 0)) return;
  const double now = Clock::now();
  std::lock_guard lock(mutex_);
  const double k = fusion_.gravityWeight(now);
  Gravity& g = pose_.gravity;
  ignoringGravity_ = false;
  // At full weight the reading replaces the gravity outright, with nothing of the old direction
  // left in it.
  if (k >= 1.0) {
    g = Gravity{x / length, y / length, z / length};
    return;
  }
  const double gx = g.x + k * (x / length - g.x), gy = g.y + k * (y / length - g.y),
               gz = g.z + k * (z / length - g.z);
  const double blended = std::hypot(gx, gy, gz);
  // Opposite directions blended at weight 0.5 cancel to zero length, which cannot be normalised;
  // the old gravity then stays.
  if (blended > 0) g = Gravity{gx / blended, gy / blended, gz / blended};
}

void DevicePose::scriptHeading(double degrees) {
  if (!std::isfinite(degrees)) {
    ignore(ignoringHeading_, "heading");
    return;
  }
  const double now = Clock::now();
  std::lock_guard lock(mutex_);
  // Only the script's own change is added while the picture steadies the pose: a script going from
  // 30 to 50 moves a pose at 35 to 55. The first scripted heading has nothing to compare with and
  // is set as it is.
  if (fusion_.steadied(now) && lastScripted_) {
    keepHeading(pose_.heading + signedDegrees(degrees - *lastScripted_));
  } else {
    keepHeading(degrees);
  }
  // Kept on both branches, so the next change is measured from the script's last heading and not
  // from the pose.
  lastScripted_ = degrees;
  drive_.drivers |= kScript;
  ignoringHeading_ = false;
}

void DevicePose::markDriven(Driver driver) {
  std::lock_guard lock(mutex_);
  drive_.drivers |= driver;
}

DevicePose::Drive DevicePose::takeDrive() {
  std::lock_guard lock(mutex_);
  const Drive drive = drive_;
  // Only the driver bits start afresh; pictureYaw runs on as a total.
  drive_.drivers = 0;
  return drive;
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

// Callers must not hold mutex_. The flag is tested and set under the lock, so one caller logs for
// a run of bad readings, and a good reading clears it. The log is written after the lock is
// released, so readers of the pose do not wait for it.
void DevicePose::ignore(bool& ignoring, const char* what) {
  {
    std::lock_guard lock(mutex_);
    if (ignoring) return;
    ignoring = true;
  }
  Log::system(format("WARNING: %@ sensor gave a reading that is not a number, ignored", {what}));
}

}  // namespace platform
