/*
 * Finds real compass and accelerometer backends among those Qt offers, starts them and passes
 * their readings to the current DevicePose. The constructor picks and connects the sensors, and
 * from then on Qt's readingChanged signals drive compassChanged() and accelerationChanged().
 * Headings are wrapped into one turn, while accelerations are smoothed in gravity_ and scaled to a
 * unit vector first. The static functions only inspect Qt's list of backends, so they work without
 * an instance.
 */
#include "backends/qt/media/QtDeviceSensors.h"

#include <QSensor>
#include <cmath>

#include "platform/sensors/DevicePose.h"

namespace qtbackend {
namespace {

constexpr double kStandardGravity = 9.80665;
// Low-pass weight of each accelerometer reading: what remains is gravity, not the hand's shake.
constexpr double kSmoothing = 0.1;
// Below this calibration level (of 1) the compass wants the user to turn the device.
constexpr double kCalibrated = 0.5;

bool isStandIn(const QByteArray& identifier) {
  return identifier.startsWith("dummy.") || identifier.startsWith("generic.");
}

// Null when there is no real backend, or when it will not connect or start, so the members made
// from this must be tested before use.
template <typename Sensor>
std::unique_ptr<Sensor> startIfReal() {
  const QByteArray identifier =
      QtDeviceSensors::realBackend(QSensor::sensorsForType(Sensor::sensorType));
  if (identifier.isEmpty()) return nullptr;
  auto sensor = std::make_unique<Sensor>();
  sensor->setIdentifier(identifier);
  if (!sensor->connectToBackend() || !sensor->start()) return nullptr;
  return sensor;
}

std::string qtName(const QSensor* sensor) {
  return sensor ? "Qt's " + sensor->identifier().toStdString() : std::string();
}

}  // namespace

QtDeviceSensors::QtDeviceSensors()
    : compass_(startIfReal<QCompass>()), accelerometer_(startIfReal<QAccelerometer>()) {
  if (compass_)
    connect(compass_.get(), &QCompass::readingChanged, this, &QtDeviceSensors::compassChanged);
  if (accelerometer_) {
    accelerometer_->setAccelerationMode(QAccelerometer::Gravity);
    connect(accelerometer_.get(), &QAccelerometer::readingChanged, this,
            &QtDeviceSensors::accelerationChanged);
  }
}

QByteArray QtDeviceSensors::realBackend(const QList<QByteArray>& identifiers) {
  for (const QByteArray& identifier : identifiers) {
    if (!isStandIn(identifier)) return identifier;
  }
  return {};
}

bool QtDeviceSensors::anyReal() {
  return !realBackend(QSensor::sensorsForType(QCompass::sensorType)).isEmpty() ||
         !realBackend(QSensor::sensorsForType(QAccelerometer::sensorType)).isEmpty();
}

std::vector<std::string> QtDeviceSensors::standIns() {
  std::vector<std::string> found;
  for (const char* type : {QCompass::sensorType, QAccelerometer::sensorType}) {
    for (const QByteArray& identifier : QSensor::sensorsForType(type)) {
      if (isStandIn(identifier)) found.push_back(identifier.toStdString());
    }
  }
  return found;
}

std::string QtDeviceSensors::listing() {
  std::string text = "Qt's sensors:";
  for (const auto& [name, type] : {std::pair{"compass", QCompass::sensorType},
                                   std::pair{"accelerometer", QAccelerometer::sensorType}}) {
    const QByteArray real = realBackend(QSensor::sensorsForType(type));
    text += std::string(" ") + name + " " + (real.isEmpty() ? "none" : real.toStdString()) + ",";
  }
  text.pop_back();
  std::string left;
  for (const auto& name : standIns()) left += (left.empty() ? "" : ", ") + name;
  if (!left.empty()) text += " (not sensors, left out: " + left + ")";
  return text + "\n";
}

// The constructor has already started the sensors, so this pauses and resumes them. Either one may
// be missing.
void QtDeviceSensors::setActive(bool active) {
  for (QSensor* sensor :
       {static_cast<QSensor*>(compass_.get()), static_cast<QSensor*>(accelerometer_.get())}) {
    if (!sensor) continue;
    if (active) {
      sensor->start();
    } else {
      sensor->stop();
    }
  }
}

sensors::PoseDrivers QtDeviceSensors::drivers() const {
  return {qtName(compass_.get()), qtName(accelerometer_.get()), standIns()};
}

void QtDeviceSensors::compassChanged() {
  const QCompassReading* reading = compass_->reading();
  const auto pose = platform::DevicePose::current();
  const double azimuth = reading->azimuth();
  // Adding a turn before fmod keeps negative angles positive: -90 becomes 270, and 360 becomes 0.
  // An azimuth that is not finite is not passed on, but the calibration state still is.
  if (std::isfinite(azimuth)) pose->readHeading(std::fmod(azimuth + 360.0, 360.0));
  pose->setHeadingCalibrationNeeded(reading->calibrationLevel() < kCalibrated);
}

void QtDeviceSensors::accelerationChanged() {
  const auto* reading = accelerometer_->reading();
  // The accelerometer measures the push against gravity; gravity points the other way.
  const double g[3] = {-reading->x() / kStandardGravity, -reading->y() / kStandardGravity,
                       -reading->z() / kStandardGravity};
  double length = 0;
  for (int i = 0; i < 3; ++i) {
    // Moves a tenth of the way to each reading: from (0, -1, 0), a g of (1, 0, 0) gives (0.1,
    // -0.9, 0), which is scaled below to about (0.11, -0.99, 0).
    gravity_[i] += kSmoothing * (g[i] - gravity_[i]);
    length += gravity_[i] * gravity_[i];
  }
  length = std::sqrt(length);
  // Opposed readings can cancel to almost nothing, which has no direction to scale. The pose then
  // keeps its last gravity.
  if (length < 1e-6 || !std::isfinite(length)) return;
  platform::DevicePose::current()->readGravity(gravity_[0] / length, gravity_[1] / length,
                                               gravity_[2] / length);
}

}  // namespace qtbackend
