#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/sensors/DevicePose.h"
#include "platform/sensors/PoseFusion.h"
#include "support/SimulatedTime.h"

namespace {

using platform::PoseFusion;

TEST(PoseFusionTest, WithoutAPictureTheCompassIsTheHeading) {
  PoseFusion fusion;
  EXPECT_DOUBLE_EQ(fusion.correctHeading(10, 47.5, 0), 47.5);
  fusion.pictureTurned(1.0);
  EXPECT_FALSE(fusion.steadied(1.6));
  EXPECT_DOUBLE_EQ(fusion.correctHeading(10, 300, 1.6), 300);
  EXPECT_DOUBLE_EQ(fusion.gravityWeight(1.6), 1.0);
}

// Steadied by the picture, the compass pulls the heading by the same share per second whatever
// its rate, so that its noise is averaged over seconds.
TEST(PoseFusionTest, ASteadiedHeadingFollowsTheCompassSlowlyAtAnyRate) {
  for (const double rate : {5.0, 10.0, 50.0}) {
    PoseFusion fusion;
    double heading = 0;
    // The first readings are averaged; after a while each takes its share.
    for (double t = 0; t < 10; t += 1 / rate) {
      fusion.pictureTurned(t);
      heading = fusion.correctHeading(heading, 0, t);
    }
    for (double t = 10; t <= 14.0 + 1e-9; t += 1 / rate) {
      fusion.pictureTurned(t);
      heading = fusion.correctHeading(heading, 10, t);
    }
    // One time constant of four seconds: 1 - 1/e of the way.
    EXPECT_NEAR(heading, 10 * (1 - std::exp(-1.0)), 0.1) << rate;
  }
}

TEST(PoseFusionTest, ASpikeIsHeldBackUnlessItLasts) {
  PoseFusion fusion;
  double heading = 350;
  double t = 0;
  const auto read = [&](double compass, double seconds) {
    for (const double end = t + seconds; t < end - 1e-9; t += 0.1) {
      fusion.pictureTurned(t);
      heading = fusion.correctHeading(heading, compass, t);
    }
  };
  read(351, 1);  // across north: 351 is one degree off, not 359
  EXPECT_GT(heading, 350.0);
  EXPECT_LT(heading, 351.0);
  const double before = heading;
  read(20, 0.3);  // a spike near metal, 30 degrees off
  EXPECT_DOUBLE_EQ(heading, before);
  read(40, 3);  // a field that stays changed is believed after a while
  EXPECT_GT(platform::signedDegrees(heading - before), 5.0);
}

class DevicePoseTurnTest : public testing_support::SimulatedTimeTest {};

TEST_F(DevicePoseTurnTest, APictureTurnMovesHeadingAndGravityAndSaysWhatDroveThem) {
  platform::DevicePose device;
  device.setHeading(359);
  device.turn({2, 10, 0});
  auto pose = device.pose();
  EXPECT_NEAR(pose.heading, 1, 1e-9);
  EXPECT_NEAR(std::asin(pose.gravity.z) * 180 / std::numbers::pi, 10, 1e-9);
  device.turn({0, 0, 90});
  pose = device.pose();
  EXPECT_NEAR(pose.gravity.y, 0, 1e-9) << "rolled a quarter turn, gravity runs along x";
  EXPECT_NEAR(std::hypot(pose.gravity.x, pose.gravity.y, pose.gravity.z), 1, 1e-12);

  device.readHeading(30);  // steadied: a correction, not the reading
  EXPECT_LT(device.pose().heading, 2.0);
  device.markDriven(platform::DevicePose::kKeys);
  const auto drive = device.takeDrive();
  EXPECT_EQ(drive.drivers, platform::DevicePose::kPicture | platform::DevicePose::kCompass |
                               platform::DevicePose::kKeys);
  EXPECT_DOUBLE_EQ(drive.pictureYaw, 2);
  EXPECT_EQ(device.takeDrive().drivers, 0u);

  runFor(1.0);  // the picture stopped: the compass is the heading again
  device.readHeading(30);
  EXPECT_DOUBLE_EQ(device.pose().heading, 30);
}

}  // namespace
