#include "observer/SVViewController.h"

void SVViewController::didUpdateHeading(double heading) { orientation_.recordHeading(heading); }

void SVViewController::handleGravity(const platform::GravityVector& gravity) {
  orientation_.recordGravity(gravity);
}

void SVViewController::manageGhostPosition() {
  int side = 0;
  // The list changes only on the main thread, where this runs: no lock needed to walk it.
  for (const auto& ghost : _ghostList->aList()) side = ghost->setPosition(*imgRadar);
  applyArrowRule(ghostInfo() != nullptr, side);
}
