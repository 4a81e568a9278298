/*
 * Checks the starting pose of the virtual device and how its setters normalise headings and
 * gravity.
 */
#include <gtest/gtest.h>

#include "platform/VirtualDevice.h"

namespace {

using platform::VirtualDevice;

TEST(VirtualDeviceTest, StartsUprightFacingNorth) {
  VirtualDevice device;
  EXPECT_EQ(device.pose(), (VirtualDevice::Pose{0, {0, -1, 0}}));
}

TEST(VirtualDeviceTest, HeadingWrapsIntoOneTurn) {
  VirtualDevice device;
  // 370 loses a turn and -90 gains one. Adding 360 to -1e-15 rounds to exactly 360, which must
  // still come out as 0.
  for (auto [given, kept] : {std::pair{370.0, 10.0}, {-90.0, 270.0}, {360.0, 0.0}, {-1e-15, 0.0}}) {
    device.setHeading(given);
    EXPECT_DOUBLE_EQ(device.pose().heading, kept) << given;
  }
}

TEST(VirtualDeviceTest, GravityIsKeptNormalisedAndAZeroVectorIsIgnored) {
  VirtualDevice device;
  // The length is 5, giving (0, -0.6, 0.8).
  device.setGravity(0, -3, 4);
  EXPECT_EQ(device.pose().gravity, (VirtualDevice::Gravity{0, -0.6, 0.8}));
  device.setGravity(0, 0, 0);
  EXPECT_EQ(device.pose().gravity, (VirtualDevice::Gravity{0, -0.6, 0.8}));
}

}  // namespace
