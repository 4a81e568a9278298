#pragma once

#include <mutex>

namespace platform {

// The pose of a device that exists only in software: where it points (magnetic heading) and
// how it is held (gravity in the device frame). The virtual-room camera renders from it and
// the heading and motion sources fall back to it where the machine has no sensors, so both
// always agree on where the user looks. Thread-safe: written from input handlers, read on
// capture and sensor queues.
class VirtualDevice {
 public:
  struct Gravity {
    double x = 0;
    double y = -1;  // held upright, screen towards the user
    double z = 0;
    bool operator==(const Gravity&) const = default;
  };
  struct Pose {
    double heading = 0;  // degrees, 0 <= heading < 360
    Gravity gravity;     // in g, length 1
    bool operator==(const Pose&) const = default;
  };

  // The device of the running program.
  static VirtualDevice& shared();

  Pose pose() const;
  // Any angle; kept in [0, 360).
  void setHeading(double degrees);
  // Any non-zero vector; kept normalised. A zero vector leaves the gravity unchanged.
  void setGravity(double x, double y, double z);
  // A reading that is not a finite number (a failing sensor) leaves the pose unchanged; the
  // first of a run of them is logged, so a sensor that keeps failing does not flood the log.

 private:
  void ignore(bool& ignoring, const char* what);

  mutable std::mutex mutex_;  // guards pose_ and the two flags
  Pose pose_;
  bool ignoringHeading_ = false;
  bool ignoringGravity_ = false;
};

}  // namespace platform
