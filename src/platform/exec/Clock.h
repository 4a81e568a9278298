#pragma once

namespace platform {

// Seconds from 1970-01-01 (the system clock's epoch) to 2001-01-01 (absolute time's).
inline constexpr double kReferenceDateOffset = 978307200.0;

// The app's clocks, answered by the installed executor (real or virtual).
class Clock {
 public:
  // Monotonic seconds: the media clock every model and capture time is measured on.
  static double now();
  // Seconds since 2001-01-01 00:00 UTC.
  static double absoluteNow();
};

}  // namespace platform
