#pragma once

#include <deque>
#include <mutex>
#include <optional>

#include "ghost/SVGhost.h"
#include "platform/sensors/MotionManager.h"

// The device's latest compass heading and gravity, written by the sensors' threads and read by
// whoever places a ghost (the life tick on main, the frame path on "video"). Each history keeps
// only the latest sample: placement wants the current pose, not a trail of past ones.
class SVOrientationHistory {
 public:
  // What the histories hold at one moment, each sample as it came.
  struct Snapshot {
    std::optional<double> heading;
    std::optional<platform::GravityVector> gravity;
  };

  void recordHeading(double heading);
  // The three components replace the previous sample together, so no reader sees a mix of two.
  void recordGravity(const platform::GravityVector& gravity);
  Snapshot latest() const;
  // Recomputes the ghost's position from the latest samples; a ghost keeps its position until
  // both a heading and a gravity sample have come. Takes ArrayLock, so call it without.
  void place(SVGhost& ghost) const;

 private:
  mutable std::mutex ArrayLock;  // guards the four histories
  std::deque<double> magneticHeading;
  std::deque<double> gravity_x;
  std::deque<double> gravity_y;
  std::deque<double> gravity_z;
};
