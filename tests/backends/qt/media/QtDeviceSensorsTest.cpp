#include <gtest/gtest.h>

#include <QSensor>

#include "backends/qt/QtTestApplication.h"
#include "backends/qt/media/QtDeviceSensors.h"
#include "platform/Platform.h"
#include "platform/sensors/DevicePose.h"

namespace {

using qtbackend::QtDeviceSensors;

TEST(QtDeviceSensorsTest, StandInBackendsAreNoSensors) {
  const struct {
    QList<QByteArray> identifiers;
    QByteArray taken;
  } cases[] = {
      {{}, {}},
      {{"dummy.accelerometer"}, {}},
      {{"generic.rotation", "generic.tilt", "dummy.accelerometer"}, {}},
      {{"dummy.accelerometer", "iio-sensor-proxy.compass"}, "iio-sensor-proxy.compass"},
      {{"sensorfw.accelerometer"}, "sensorfw.accelerometer"},
      // A name that merely contains the word is a backend of its own.
      {{"notdummy.accelerometer"}, "notdummy.accelerometer"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QtDeviceSensors::realBackend(c.identifiers), c.taken)
        << c.identifiers.join(',').toStdString();
  }
}

// Debian's Qt installs the dummy plugin with the sensors library: its accelerometer reports an
// upright device 100 times a second, which would undo every tilt of the keys.
TEST(QtDeviceSensorsTest, TheDummyAccelerometerLeavesTheKeysTheTilt) {
  testing_support::ensureQtApplication();
  if (!QSensor::sensorsForType(QAccelerometer::sensorType).contains("dummy.accelerometer")) {
    GTEST_SKIP() << "Qt's dummy sensor plugin is not installed";
  }
  const platform::ScopedPlatform bare(std::make_shared<platform::Platform>());
  const auto pose = platform::DevicePose::current();
  pose->setGravity(0, -0.8, 0.6);
  const QtDeviceSensors sensors;
  const auto drivers = sensors.drivers();
  EXPECT_EQ(drivers.gravity, "");
  EXPECT_NE(std::find(drivers.standIns.begin(), drivers.standIns.end(), "dummy.accelerometer"),
            drivers.standIns.end());
  EXPECT_NE(drivers.line().find("the arrow keys and the mouse"), std::string::npos);
  QCoreApplication::processEvents();
  EXPECT_NEAR(pose->pose().gravity.z, 0.6, 1e-9);
}

}  // namespace
