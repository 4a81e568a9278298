#pragma once

#include <string>
#include <vector>

namespace sensors {

// What moves the device pose: the sensors a source feeds it from, the keys and the mouse for
// what it has no sensor for.
struct PoseDrivers {
  std::string heading;  // the sensor giving the heading; empty: the keys and the mouse
  std::string gravity;  // the sensor giving gravity; empty: the keys and the mouse
  // Backends that answer as sensors without being any (Qt's dummy.accelerometer), left out.
  std::vector<std::string> standIns;

  // The startup line that tells the user what turns the device.
  std::string line() const;
};

// A driver feeding the device pose from the machine's sensors.
class PoseSource {
 public:
  virtual ~PoseSource() = default;
  // Stops the readings (a minimised window) and starts them again.
  virtual void setActive(bool active) = 0;
  virtual PoseDrivers drivers() const = 0;
};

}  // namespace sensors
