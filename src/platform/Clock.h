#pragma once

namespace platform {

// The app's clocks, answered by the installed executor (real or virtual).
class Clock {
 public:
  // Monotonic seconds: the media clock every model and capture time is measured on.
  static double now();
  // Seconds since 2001-01-01 00:00 UTC.
  static double absoluteNow();
};

}  // namespace platform
