#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>

#include "backends/sensors/IioDevice.h"
#include "backends/sensors/MagnetometerCalibration.h"
#include "backends/sensors/Orientation.h"
#include "backends/sensors/PoseSource.h"

namespace platform {
class DevicePose;
class TaskQueue;
class Timer;
class UserDefaults;
}  // namespace platform

namespace sensors {

// The kernel's accelerometer, magnetometer and gyroscope feeding the device pose: gravity, and
// the heading of the camera's axis from the field as calibrated while the user turns; while the
// calibration is poor or the field disturbed, the pose says a figure eight is wanted. While
// active, a main-loop timer posts a poll to a queue of the feed's own at the devices' rate; a
// poll still running when the next is due makes the feed skip that one. A sensor that goes away
// or may no longer be read is told once and left; the keys and the mouse take over what it gave.
// The magnetometer's calibration is kept in the user defaults, by the chip's name.
class IioSensors final : public PoseSource, public std::enable_shared_from_this<IioSensors> {
 public:
  // Polls without a sampling frequency of the devices, and the fastest taken.
  static constexpr double kDefaultRate = 30;
  static constexpr double kFastestRate = 100;

  // The devices' sensors that give gravity or a heading, into `pose`; nothing when they have
  // none. A device the user may not read is left out (refusalText says why).
  static std::shared_ptr<IioSensors> open(const std::vector<IioDevice>& devices,
                                          std::shared_ptr<platform::DevicePose> pose,
                                          std::shared_ptr<platform::UserDefaults> defaults);
  ~IioSensors() override;
  IioSensors(const IioSensors&) = delete;
  IioSensors& operator=(const IioSensors&) = delete;

  // Main thread. Inactive, nothing is read and what was learnt is kept.
  void setActive(bool active) override;
  PoseDrivers drivers() const override;
  // Seconds between polls.
  double interval() const { return interval_; }

  // One reading of each sensor into the pose, on the feed's queue (a test calls it itself).
  void poll();
  // The magnetometer's calibration as learnt so far.
  MagnetometerCalibration calibration() const;

 private:
  struct Sensor {
    IioDevice device;
    IioChannel channel;
    bool complaining = false;  // the last reading was refused, and that was told
  };

  IioSensors(std::optional<Sensor> accelerometer, std::optional<Sensor> magnetometer,
             std::optional<Sensor> gyroscope, double interval,
             std::shared_ptr<platform::DevicePose> pose,
             std::shared_ptr<platform::UserDefaults> defaults);
  std::optional<cv::Vec3d> read(std::optional<Sensor>& sensor);
  void saveCalibration();

  mutable std::mutex mutex_;  // guards the three sensors, which a poll drops, and calibration_
  std::optional<Sensor> accelerometer_;
  std::optional<Sensor> magnetometer_;
  std::optional<Sensor> gyroscope_;
  MagnetometerCalibration calibration_;

  // The polls' own, one at a time.
  OrientationFilter filter_;
  bool figureEightWanted_ = false;
  bool unsaved_ = false;
  double savedAt_ = 0;

  const std::shared_ptr<platform::DevicePose> pose_;
  const std::shared_ptr<platform::UserDefaults> defaults_;
  const double interval_;
  std::shared_ptr<platform::TaskQueue> queue_;  // main thread; made when first active
  std::shared_ptr<platform::Timer> timer_;      // main thread; present while active
  std::atomic<bool> pollPending_{false};
};

// "the kernel's accelerometer mxc4005 (iio:device0)"
std::string kernelSensorName(const IioDevice& device, Quantity quantity);
// Why a device the user may not read is left out, naming the file, and how to allow it.
std::string refusalText(const IioDevice& device);

}  // namespace sensors
