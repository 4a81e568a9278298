/*
 * A repeating timer reads the current platform's gravity and posts each sample to the caller's
 * queue, so the handler runs there and not where the timer fires.
 */
#include "platform/sensors/MotionManager.h"

#include "platform/Platform.h"
#include "platform/sensors/DevicePose.h"

namespace platform {

MotionManager::~MotionManager() { stopDeviceMotionUpdates(); }

void MotionManager::startDeviceMotionUpdates(std::shared_ptr<TaskQueue> queue, Handler handler) {
  // Keeps one timer at a time; samples already posted to the earlier queue are not withdrawn here.
  stopDeviceMotionUpdates();
  timer_ = Timer::scheduled(
      kSamplingInterval, true, [queue = std::move(queue), handler = std::move(handler)] {
        const auto platform = Platform::current();
        if (!platform->isDeviceMotionAvailable()) return;
        const auto g = platform->devicePose().pose().gravity;
        queue->post([handler, sample = GravityVector{g.x, g.y, g.z}] { handler(sample); });
      });
}

void MotionManager::stopDeviceMotionUpdates() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

}  // namespace platform
