/*
 * Picks one accelerometer, magnetometer and gyroscope from the devices found and turns their
 * readings into a gravity and a heading on the device pose. A timer tick posts a poll to a serial
 * queue; the poll reads the sensors, corrects and learns the magnetic field, runs the orientation
 * filter and hands on only what was really measured. The polls alone change the sensors and the
 * calibration, under a mutex that the getters also take. The calibration is loaded on construction
 * and written back during polls, on deactivation and on destruction.
 */
#include "backends/sensors/IioSensors.h"

#include <algorithm>

#include "platform/exec/Clock.h"
#include "platform/exec/Threads.h"
#include "platform/exec/Timer.h"
#include "platform/sensors/DevicePose.h"
#include "platform/system/Log.h"
#include "platform/system/UserDefaults.h"

namespace sensors {
namespace {

using Outcome = AttributeRead::Outcome;

constexpr double kStandardGravity = 9.80665;
// What was learnt is written at most this often (seconds), and when the feed stops.
constexpr double kSavingEvery = 5;
constexpr const char* kCalibrationKey = "MagnetometerCalibration.";
// Asked for, a figure eight is wanted until the calibration is this much better than good, so
// that an accuracy near the limit does not make the notice come and go.
constexpr double kCalibratedAgain = 2.0 / 3;

// The first device with the quantity that the user may read; of a convertible's two
// accelerometers, the one in the screen's half.
const IioDevice* pick(const std::vector<IioDevice>& devices, Quantity quantity) {
  const IioDevice* found = nullptr;
  for (const auto& device : devices) {
    if (device.refused || !device.channel(quantity)) continue;
    // The first match stays unless it is a "base" one and a later one is not: base then screen
    // gives the screen's, while two of the same half give the first.
    if (!found || (found->location == "base" && device.location != "base")) found = &device;
  }
  return found;
}

}  // namespace

std::string kernelSensorName(const IioDevice& device, Quantity quantity) {
  return std::string("the kernel's ") + sensorOf(quantity) + " " + device.label();
}

std::string refusalText(const IioDevice& device) {
  const std::string file = device.refused ? device.refused->string() : device.folder.string();
  if (device.refusal != Outcome::Denied) return device.label() + ": " + file + " went away";
  return device.label() + ": cannot read " + file +
         " (permission denied); to let every user read the kernel's sensors, add the udev rule "
         "SUBSYSTEM==\"iio\", RUN+=\"/bin/chmod -R a+rX /sys%p\" to "
         "/etc/udev/rules.d/60-umbrascope-iio.rules and run "
         "udevadm trigger --subsystem-match=iio";
}

std::shared_ptr<IioSensors> IioSensors::open(const std::vector<IioDevice>& devices,
                                             std::shared_ptr<platform::DevicePose> pose,
                                             std::shared_ptr<platform::UserDefaults> defaults) {
  const IioDevice* chosen[] = {pick(devices, Quantity::Acceleration),
                               pick(devices, Quantity::MagneticField),
                               pick(devices, Quantity::AngularVelocity)};
  // A gyroscope alone gives neither gravity nor a heading, so it does not make a feed.
  if (!chosen[0] && !chosen[1]) return nullptr;
  const auto sensor = [](const IioDevice* device, Quantity quantity) -> std::optional<Sensor> {
    if (!device) return std::nullopt;
    // The device and channel are copied, so the feed does not depend on the caller's list. The
    // channel pointer is not null here, as pick() passes over devices without the quantity.
    return Sensor{*device, *device->channel(quantity)};
  };
  double rate = 0;
  for (const IioDevice* device : chosen) {
    if (device) rate = std::max(rate, device->samplingFrequency);
  }
  // The fastest chosen device sets the pace, within 1 to 100 Hz: 200 Hz gives 0.01 s between
  // polls, 0.5 Hz gives 1 s, and no stated rate gives 1/30 s.
  const double interval = 1 / std::clamp(rate > 0 ? rate : kDefaultRate, 1.0, kFastestRate);
  return std::shared_ptr<IioSensors>(new IioSensors(
      sensor(chosen[0], Quantity::Acceleration), sensor(chosen[1], Quantity::MagneticField),
      sensor(chosen[2], Quantity::AngularVelocity), interval, std::move(pose),
      std::move(defaults)));
}

IioSensors::IioSensors(std::optional<Sensor> accelerometer, std::optional<Sensor> magnetometer,
                       std::optional<Sensor> gyroscope, double interval,
                       std::shared_ptr<platform::DevicePose> pose,
                       std::shared_ptr<platform::UserDefaults> defaults)
    : accelerometer_(std::move(accelerometer)),
      magnetometer_(std::move(magnetometer)),
      gyroscope_(std::move(gyroscope)),
      pose_(std::move(pose)),
      defaults_(std::move(defaults)),
      interval_(interval) {
  if (magnetometer_ && defaults_) {
    const auto kept = defaults_->stringForKey(kCalibrationKey + magnetometer_->device.name);
    // A text that fromText refuses leaves the default calibration, which learns from nothing.
    if (const auto calibration = kept ? MagnetometerCalibration::fromText(*kept) : std::nullopt) {
      calibration_ = *calibration;
    }
  }
}

IioSensors::~IioSensors() {
  if (timer_) timer_->invalidate();
  // No poll runs any more: the last one held the feed.
  saveCalibration();
}

void IioSensors::setActive(bool active) {
  // The timer's presence is the active state, so asking twice for the same state does nothing.
  if (active == (timer_ != nullptr)) return;
  if (!active) {
    timer_->invalidate();
    timer_.reset();
    // Saved on the queue, behind any poll already posted, so that unsaved_ and savedAt_ stay with
    // one thread at a time. The captured pointer keeps the feed alive until then.
    queue_->post([self = shared_from_this()] { self->saveCalibration(); });
    return;
  }
  if (!queue_) queue_ = platform::DispatchQueue::serial("sensors.iio");
  // The feed owns the timer, so the timer holds it weakly; a strong pointer would be a cycle and
  // the destructor would not run.
  timer_ = platform::Timer::scheduled(interval_, true, [weak = weak_from_this()] {
    auto self = weak.lock();
    // The exchange marks a poll as pending and tells whether one already was. In that case the
    // tick is dropped, and polls do not pile up behind a slow chip.
    if (!self || self->pollPending_.exchange(true)) return;
    self->queue_->post([self] {
      self->poll();
      self->pollPending_.store(false);
    });
  });
}

PoseDrivers IioSensors::drivers() const {
  std::lock_guard lock(mutex_);
  PoseDrivers drivers;
  if (magnetometer_) {
    drivers.heading = kernelSensorName(magnetometer_->device, Quantity::MagneticField);
    // The gyroscope is named only beside a magnetometer, since poll() passes on no heading without
    // one.
    if (gyroscope_) drivers.heading += " with the gyroscope " + gyroscope_->device.label();
  }
  if (accelerometer_) {
    drivers.gravity = kernelSensorName(accelerometer_->device, Quantity::Acceleration);
  }
  return drivers;
}

MagnetometerCalibration IioSensors::calibration() const {
  std::lock_guard lock(mutex_);
  return calibration_;
}

std::optional<cv::Vec3d> IioSensors::read(std::optional<Sensor>& sensor) {
  if (!sensor) return std::nullopt;
  const ChannelRead got = readChannel(sensor->channel);
  if (got.value) {
    sensor->complaining = false;
    return got.value;
  }
  const std::string name = kernelSensorName(sensor->device, sensor->channel.quantity);
  switch (got.outcome) {
    case Outcome::Read:
      // Told once for a run of them, as a failing chip may give nothing else for a while.
      if (!sensor->complaining) {
        platform::Log::system("WARNING: " + name +
                              " gave a reading that is not a number or out "
                              "of range (" +
                              got.file.string() + ": '" + got.text + "'), ignored");
      }
      sensor->complaining = true;
      return std::nullopt;
    case Outcome::Failed:
      // The sensor is kept, and the next poll tries it again.
      return std::nullopt;
    case Outcome::Absent:
    case Outcome::Denied: {
      platform::Log::system(
          "WARNING: " + name +
          (got.outcome == Outcome::Absent ? " went away (" : " may no longer be read (") +
          got.file.string() + "), the arrow keys and the mouse take over");
      // Only this thread changes the sensors, so the reads above need no lock; the reset does,
      // because drivers() may be looking. Later polls find the sensor empty and return at once,
      // hence the single warning.
      std::lock_guard lock(mutex_);
      sensor.reset();
      return std::nullopt;
    }
  }
  return std::nullopt;
}

void IioSensors::poll() {
  const double now = platform::Clock::now();
  std::optional<cv::Vec3d> acceleration = read(accelerometer_);
  const std::optional<cv::Vec3d> reading = read(magnetometer_);
  const std::optional<cv::Vec3d> rotation = read(gyroscope_);
  const bool measuresGravity = acceleration.has_value();
  if (!accelerometer_) {
    // Without an accelerometer the keys tilt the device, and the field is read at that tilt.
    const auto g = pose_->pose().gravity;
    // The inverse of gravityOf, which the filter applies: gravity (0, 0, -1) becomes 9.80665 along
    // z, and comes back as (0, 0, -1).
    acceleration = -kStandardGravity * cv::Vec3d(g.x, g.y, g.z);
  }
  std::optional<cv::Vec3d> field;
  if (reading) {
    std::lock_guard lock(mutex_);
    // The dip is the field's against gravity: without gravity measured, it is not judged. A
    // disturbed field is not the earth's, and is not learnt.
    const cv::Vec3d seen = calibration_.corrected(*reading);
    // measuresGravity comes first because acceleration is empty when an accelerometer that is
    // still present failed to read.
    const bool disturbed =
        measuresGravity &&
        calibration_.isDisturbed(cv::norm(seen), dipOf(gravityOf(*acceleration), seen));
    // learn() stands on the left so that it runs even when something is already unsaved.
    if (!disturbed) unsaved_ = calibration_.learn(*reading) || unsaved_;
    // Corrected again, as learning may have moved the offset and scale.
    field = calibration_.corrected(*reading);
    const double accuracy = calibration_.accuracy();
    const double limit = MagnetometerCalibration::kGoodAccuracy;
    // With a limit of 15 degrees the notice starts above 15 and ends at 10 or below; at 12 it
    // stays as it was.
    figureEightWanted_ = disturbed || accuracy > limit ||
                         (figureEightWanted_ && accuracy > limit * kCalibratedAgain);
  } else if (!magnetometer_) {
    figureEightWanted_ = false;
  }
  pose_->setHeadingCalibrationNeeded(figureEightWanted_);
  filter_.update(now, acceleration, field, rotation);
  // Without a measurement in this poll the filter's gravity may be the pose's own, and writing it
  // back would work against the keys.
  if (const auto gravity = filter_.gravity(); gravity && measuresGravity) {
    pose_->readGravity((*gravity)[0], (*gravity)[1], (*gravity)[2]);
  }
  // A gyroscope alone would drift, and undo the keys' turns: the heading is the field's.
  if (const auto heading = filter_.heading(); heading && magnetometer_) {
    pose_->readHeading(*heading);
  }
  // Called after the lock above is released: saveCalibration() takes the same mutex, which is not
  // recursive.
  if (unsaved_ && now - savedAt_ >= kSavingEvery) saveCalibration();
}

void IioSensors::saveCalibration() {
  if (!unsaved_ || !defaults_) return;
  std::string text;
  std::string name;
  {
    // Text and name are copied under the lock, and the defaults are written after it, so getters
    // do not wait for the write.
    std::lock_guard lock(mutex_);
    if (!magnetometer_) return;
    text = calibration_.text();
    name = magnetometer_->device.name;
  }
  defaults_->setString(kCalibrationKey + name, text);
  unsaved_ = false;
  savedAt_ = platform::Clock::now();
}

}  // namespace sensors
