#include "backends/qt/media/QtDeviceSensors.h"

#include <QSensor>
#include <cmath>

#include "platform/sensors/DevicePose.h"
#include "platform/system/Log.h"

namespace qtbackend {
namespace {

constexpr double kStandardGravity = 9.80665;
// Low-pass weight of each accelerometer reading: what remains is gravity, not the hand's shake.
constexpr double kSmoothing = 0.1;

template <typename Sensor>
std::unique_ptr<Sensor> startIfPresent() {
  if (QSensor::sensorsForType(Sensor::sensorType).isEmpty()) return nullptr;
  auto sensor = std::make_unique<Sensor>();
  if (!sensor->connectToBackend() || !sensor->start()) return nullptr;
  return sensor;
}

}  // namespace

QtDeviceSensors::QtDeviceSensors()
    : compass_(startIfPresent<QCompass>()), accelerometer_(startIfPresent<QAccelerometer>()) {
  if (compass_)
    connect(compass_.get(), &QCompass::readingChanged, this, &QtDeviceSensors::compassChanged);
  if (accelerometer_) {
    accelerometer_->setAccelerationMode(QAccelerometer::Gravity);
    connect(accelerometer_.get(), &QAccelerometer::readingChanged, this,
            &QtDeviceSensors::accelerationChanged);
  }
  if (!compass_ || !accelerometer_) {
    platform::Log::system(
        "WARNING: no compass or motion sensor, the arrow keys and mouse turn the device");
  }
}

void QtDeviceSensors::compassChanged() {
  const double azimuth = compass_->reading()->azimuth();
  if (std::isfinite(azimuth))
    platform::DevicePose::current()->setHeading(std::fmod(azimuth + 360.0, 360.0));
}

void QtDeviceSensors::accelerationChanged() {
  const auto* reading = accelerometer_->reading();
  // The accelerometer measures the push against gravity; gravity points the other way.
  const double g[3] = {-reading->x() / kStandardGravity, -reading->y() / kStandardGravity,
                       -reading->z() / kStandardGravity};
  double length = 0;
  for (int i = 0; i < 3; ++i) {
    gravity_[i] += kSmoothing * (g[i] - gravity_[i]);
    length += gravity_[i] * gravity_[i];
  }
  length = std::sqrt(length);
  if (length < 1e-6 || !std::isfinite(length)) return;
  platform::DevicePose::current()->setGravity(gravity_[0] / length, gravity_[1] / length,
                                              gravity_[2] / length);
}

}  // namespace qtbackend
