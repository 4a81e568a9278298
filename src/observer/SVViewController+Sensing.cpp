#include "observer/SVViewController.h"

// Each history keeps only the latest sample; the gravity ones always move together.

void SVViewController::didUpdateHeading(double heading) {
  std::lock_guard lock(ArrayLock);
  if (!magneticHeading.empty()) magneticHeading.pop_front();
  magneticHeading.push_back(heading);
}

void SVViewController::handleGravity(const platform::GravityVector& gravity) {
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

void SVViewController::manageGhostPosition() {
  int side = 0;
  // The list changes only on the main thread, where this runs: no lock needed to walk it.
  for (const auto& ghost : _ghostList->aList()) side = ghost->setPosition(*imgRadar);
  applyArrowRule(ghostInfo() != nullptr, side);
}
