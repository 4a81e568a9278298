/*
 * Checks the startup line word for word for devices with no sensors, some or all of them.
 */
#include <gtest/gtest.h>

#include "backends/sensors/PoseSource.h"

namespace {

TEST(PoseDriversTest, TheStartupLineSaysWhatTurnsTheDevice) {
  const struct {
    // In order: the heading's source, gravity's source and the names left out. One empty source is
    // replaced by the keys and mouse; two empty ones change the whole sentence, and names left out
    // follow in brackets.
    sensors::PoseDrivers drivers;
    const char* line;
  } cases[] = {
      {{"", "", {}},
       "sensors: no compass or accelerometer, the arrow keys and the mouse turn and "
       "tilt the device"},
      {{"", "", {"dummy.accelerometer"}},
       "sensors: no compass or accelerometer, the arrow keys and the mouse turn and tilt the "
       "device (not sensors, left out: dummy.accelerometer)"},
      {{"", "Qt's sensorfw.accelerometer", {"generic.rotation", "dummy.accelerometer"}},
       "sensors: heading from the arrow keys and the mouse, gravity from Qt's "
       "sensorfw.accelerometer (not sensors, left out: generic.rotation, dummy.accelerometer)"},
      {{"the compass", "the accelerometer", {}},
       "sensors: heading from the compass, gravity from the accelerometer"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.drivers.line(), c.line);
}

}  // namespace
