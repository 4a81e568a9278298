#include <gtest/gtest.h>

#include <limits>

#include "platform/sensors/DevicePose.h"
#include "platform/system/Log.h"

namespace {

using platform::DevicePose;

TEST(DevicePoseTest, StartsUprightFacingNorth) {
  DevicePose device;
  EXPECT_EQ(device.pose(), (DevicePose::Pose{0, {0, -1, 0}}));
}

TEST(DevicePoseTest, HeadingWrapsIntoOneTurn) {
  DevicePose device;
  for (auto [given, kept] : {std::pair{370.0, 10.0}, {-90.0, 270.0}, {360.0, 0.0}, {-1e-15, 0.0}}) {
    device.setHeading(given);
    EXPECT_DOUBLE_EQ(device.pose().heading, kept) << given;
  }
}

TEST(DevicePoseTest, GravityIsKeptNormalisedAndAZeroVectorIsIgnored) {
  DevicePose device;
  device.setGravity(0, -3, 4);
  EXPECT_EQ(device.pose().gravity, (DevicePose::Gravity{0, -0.6, 0.8}));
  device.setGravity(0, 0, 0);
  EXPECT_EQ(device.pose().gravity, (DevicePose::Gravity{0, -0.6, 0.8}));
  device.setGravity(0, -3e300, 4e300);
  EXPECT_EQ(device.pose().gravity, (DevicePose::Gravity{0, -0.6, 0.8}));
  device.setGravity(1e-300, 0, 0);
  EXPECT_EQ(device.pose().gravity, (DevicePose::Gravity{1, 0, 0}));
}

TEST(DevicePoseTest, ReadingsThatAreNotNumbersAreIgnoredAndLoggedOncePerSpell) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::string heading =
      "WARNING: heading sensor gave a reading that is not a number, ignored";
  const std::string gravity =
      "WARNING: gravity sensor gave a reading that is not a number, ignored";
  platform::LogCapture log;
  DevicePose device;
  device.setHeading(90);
  device.setGravity(0, -1, 0);
  device.setHeading(nan);
  device.setHeading(-inf);
  device.setGravity(nan, 0, 0);
  device.setGravity(0, inf, 0);
  EXPECT_EQ(device.pose(), (DevicePose::Pose{90, {0, -1, 0}}));
  EXPECT_EQ(log.systemLines(), (std::vector<std::string>{heading, gravity}));
  // A good reading ends the spell; the next bad one is told again.
  device.setHeading(100);
  device.setHeading(nan);
  EXPECT_EQ(device.pose().heading, 100);
  EXPECT_EQ(log.systemLines(), (std::vector<std::string>{heading, gravity, heading}));
}

}  // namespace
