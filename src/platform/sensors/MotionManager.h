#pragma once

#include <functional>
#include <memory>

#include "platform/exec/Executor.h"
#include "platform/exec/Timer.h"

namespace platform {

// A gravity vector in g, in the device's frame.
struct GravityVector {
  double x = 0;
  double y = 0;
  double z = 0;
};

// Device motion. It follows the gravity of the platform's DevicePose and hands every sample to
// the handler on the given queue, at its sampling rate, as the phone's motion manager does.
class MotionManager {
 public:
  using Handler = std::function<void(const GravityVector& gravity)>;
  static constexpr double kSamplingInterval = 1.0 / 30;

  ~MotionManager();
  // A new call replaces the queue and the handler.
  void startDeviceMotionUpdates(std::shared_ptr<TaskQueue> queue, Handler handler);
  void stopDeviceMotionUpdates();

 private:
  std::shared_ptr<Timer> timer_;
};

}  // namespace platform
