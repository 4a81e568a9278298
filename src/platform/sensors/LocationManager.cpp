#include "platform/sensors/LocationManager.h"

#include <cmath>

#include "platform/Platform.h"
#include "platform/sensors/DevicePose.h"

namespace platform {

LocationManager::~LocationManager() { stopUpdatingHeading(); }

void LocationManager::startUpdatingHeading() {
  if (timer_ && timer_->isValid()) return;
  // The timer holds only this manager's address: the owner stops it in the destructor.
  timer_ = Timer::scheduled(kSamplingInterval, true, [this] { sample(); });
}

void LocationManager::stopUpdatingHeading() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void LocationManager::sample() {
  const auto platform = Platform::current();
  if (!platform->isHeadingAvailable()) return;
  const double heading = platform->devicePose().pose().heading;
  if (!std::isfinite(heading)) return;
  // The smaller way round the circle.
  const double moved = std::abs(std::remainder(heading - last_, 360.0));
  if (reported_ && moved < filter_) return;
  reported_ = true;
  last_ = heading;
  if (auto delegate = delegate_.lock()) delegate->didUpdateHeading(heading);
}

}  // namespace platform
