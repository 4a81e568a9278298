/*
 * Guards the sensor samples with one mutex, each record call dropping the old value before pushing
 * the new one, so no deque grows past one entry.
 */
#include "observer/SVOrientationHistory.h"

void SVOrientationHistory::recordHeading(double heading) {
  std::lock_guard lock(ArrayLock);
  if (!magneticHeading.empty()) magneticHeading.pop_front();
  magneticHeading.push_back(heading);
}

void SVOrientationHistory::recordGravity(const platform::GravityVector& gravity) {
  std::lock_guard lock(ArrayLock);
  if (!gravity_x.empty()) {
    gravity_x.pop_front();
    gravity_y.pop_front();
    gravity_z.pop_front();
  }
  gravity_x.push_back(gravity.x);
  gravity_y.push_back(gravity.y);
  gravity_z.push_back(gravity.z);
}

SVOrientationHistory::Snapshot SVOrientationHistory::latest() const {
  std::lock_guard lock(ArrayLock);
  Snapshot snapshot;
  if (!magneticHeading.empty()) snapshot.heading = magneticHeading.back();
  // The three gravity deques are filled and emptied together under the lock, so testing one
  // answers for all. Before the first sample the optional stays empty.
  if (!gravity_x.empty()) {
    snapshot.gravity =
        platform::GravityVector{gravity_x.back(), gravity_y.back(), gravity_z.back()};
  }
  return snapshot;
}

void SVOrientationHistory::place(SVGhost& ghost) const {
  // The ghost reads the histories under the lock it is given.
  ghost.setGravX(gravity_x, gravity_y, gravity_z, magneticHeading, ArrayLock);
}
