#include <gtest/gtest.h>

#include "backends/qt/QtPlatform.h"
#include "backends/qt/QtTestApplication.h"
#include "support/TemporaryFolder.h"

namespace {

// Without a compass or motion sensor the keys and the mouse turn the device, and the virtual
// room stands in for a missing webcam: the desktop always has all three.
TEST(QtPlatformTest, HasTheSensorsAndTheCaptureServiceTheAppAsksFor) {
  testing_support::ensureQtApplication();
  const testing_support::TemporaryFolder config;
  const qtbackend::QtPlatform desktop({config.path(), {"none", "none"}});
  EXPECT_TRUE(desktop.isHeadingAvailable());
  EXPECT_TRUE(desktop.isDeviceMotionAvailable());
  EXPECT_TRUE(desktop.isCaptureSessionAvailable());
}

}  // namespace
