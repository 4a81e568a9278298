#pragma once

#include <memory>

#include "platform/exec/Timer.h"

namespace platform {

class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  // Magnetic heading in degrees, 0 <= h < 360; on the main thread.
  virtual void didUpdateHeading(double magneticHeading) = 0;
};

// The compass. It follows the heading of the platform's DevicePose (which the desktop's
// sensors, the keyboard or a scenario keep current) and tells its delegate on the main thread
// whenever the heading has moved by at least the heading filter since the last report.
class LocationManager {
 public:
  static constexpr double kSamplingInterval = 1.0 / 30;

  ~LocationManager();
  void setDesiredAccuracyBest() {}
  void setHeadingFilter(double degrees) { filter_ = degrees; }
  void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  // Starting again while running keeps the one stream.
  void startUpdatingHeading();
  void stopUpdatingHeading();

 private:
  void sample();

  double filter_ = 1.0;
  std::weak_ptr<LocationManagerDelegate> delegate_;
  std::shared_ptr<Timer> timer_;
  bool reported_ = false;
  double last_ = 0;
};

}  // namespace platform
