#include <gtest/gtest.h>

#include <cmath>

#include "backends/sensors/FakeIio.h"
#include "backends/sensors/Orientation.h"

namespace {

using testing_support::Attitude;
using testing_support::fieldIn;
using testing_support::gravityIn;
using testing_support::headingError;

TEST(OrientationTest, TheHeadingIsTheCamerasWhateverTheTilt) {
  for (const double heading : {0.0, 90.0, 200.0, 359.5}) {
    for (const double tilt : {-30.0, -10.0, 0.0, 10.0, 30.0, 60.0}) {
      for (const double roll : {-90.0, 0.0, 25.0, 180.0}) {
        for (const double dip : {-40.0, 0.0, 64.0, 80.0}) {
          const Attitude held{heading, tilt, roll};
          const auto found = sensors::cameraHeading(gravityIn(held), fieldIn(held, {0.5, dip}));
          ASSERT_TRUE(found);
          EXPECT_LT(headingError(*found, heading), 1e-6)
              << heading << " tilted " << tilt << " turned " << roll << " dip " << dip;
          EXPECT_GE(*found, 0);
          EXPECT_LT(*found, 360);
        }
      }
    }
  }
}

// The top edge's azimuth, which Qt's compass reports, is where the camera looks only when the
// device lies flat; held up as a camera, it points at the sky.
TEST(OrientationTest, LookingStraightDownOrUpThePicturesTopGivesTheHeading) {
  const struct {
    Attitude held;
    double heading;
  } cases[] = {
      {{120, -90, 0}, 120},  // flat on the table, screen up: the top edge points at 120°
      {{120, -80, 0}, 120},
      {{120, 90, 0}, 120},  // camera at the sky, screen down: the bottom edge points at 120°
      {{120, -90, 90}, 210},
  };
  for (const auto& c : cases) {
    const auto found = sensors::cameraHeading(gravityIn(c.held), fieldIn(c.held));
    ASSERT_TRUE(found);
    EXPECT_LT(headingError(*found, c.heading), 0.5) << c.held.tilt << " " << c.held.roll;
  }
  // Between looking ahead and looking down the heading does not jump.
  double previous = 45;
  for (double tilt = 0; tilt >= -90; tilt -= 0.5) {
    const Attitude held{45, tilt, 0};
    const double found = *sensors::cameraHeading(gravityIn(held), fieldIn(held));
    EXPECT_LT(headingError(found, previous), 0.5) << tilt;
    previous = found;
  }
}

TEST(OrientationTest, WithoutAFieldAcrossGravityThereIsNoHeading) {
  EXPECT_FALSE(sensors::cameraHeading({0, -1, 0}, {0, -0.5, 0}));
  EXPECT_FALSE(sensors::cameraHeading({0, -1, 0}, {0, 0, 0}));
  EXPECT_FALSE(sensors::cameraHeading({0, 0, 0}, {0.3, 0, 0}));
}

TEST(OrientationTest, GravityAndDip) {
  const Attitude held{30, 20, 10};
  EXPECT_LT(cv::norm(sensors::gravityOf(testing_support::accelerationIn(held)) - gravityIn(held)),
            1e-12);
  EXPECT_NEAR(sensors::dipOf(gravityIn(held), fieldIn(held, {0.5, 64})), 64, 1e-9);
  EXPECT_NEAR(sensors::dipOf(gravityIn(held), fieldIn(held, {0.5, -20})), -20, 1e-9);
}

// Readings every 1/50 s of a device turning at `degreesPerSecond` about the vertical, with the
// field's heading off by `noise` degrees either way, alternately.
class OrientationFilterTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 0.02;

  struct Run {
    double worst = 0;  // the largest error after the first two seconds
  };

  static Run turn(bool withGyroscope, double degreesPerSecond, double noise) {
    sensors::OrientationFilter filter;
    Run run;
    for (int i = 0; i <= 250; ++i) {
      const double t = i * kStep;
      const Attitude truth{std::fmod(10 + degreesPerSecond * t, 360), 5, 0};
      const Attitude noisy{truth.heading + (i % 2 ? noise : -noise), truth.tilt, 0};
      // The gyroscope tells the turn since the last reading.
      const Attitude last{truth.heading - degreesPerSecond * kStep, truth.tilt, 0};
      filter.update(t, testing_support::accelerationIn(truth), fieldIn(noisy),
                    withGyroscope ? std::optional(testing_support::rotationRate(last, truth, kStep))
                                  : std::nullopt);
      if (t >= 2) run.worst = std::max(run.worst, headingError(*filter.heading(), truth.heading));
    }
    return run;
  }
};

TEST_F(OrientationFilterTest, AGyroscopeFollowsATurnWithoutTheFieldsJitter) {
  // Still, the field's jitter is smoothed either way.
  EXPECT_LT(turn(false, 0, 3).worst, 1);
  EXPECT_LT(turn(true, 0, 3).worst, 1);
  // Turning, smoothing the field alone lags; the gyroscope keeps up.
  EXPECT_GT(turn(false, 90, 0).worst, 10);
  EXPECT_LT(turn(true, 90, 0).worst, 1);
  EXPECT_LT(turn(true, 90, 3).worst, 1.5);
}

TEST_F(OrientationFilterTest, GravityIsLowPassedAndOfLengthOne) {
  sensors::OrientationFilter filter;
  EXPECT_FALSE(filter.gravity());
  filter.update(0, cv::Vec3d(0, 2 * testing_support::kStandardGravity, 0), std::nullopt,
                std::nullopt);
  EXPECT_LT(cv::norm(*filter.gravity() - cv::Vec3d(0, -1, 0)), 1e-12);
  // A shake of one reading moves gravity a little; held still it comes to the new tilt.
  const Attitude tilted{0, 30, 0};
  filter.update(0.02, testing_support::accelerationIn(tilted), std::nullopt, std::nullopt);
  const double moved = testing_support::angleBetween(*filter.gravity(), {0, -1, 0});
  EXPECT_GT(moved, 0.5);
  EXPECT_LT(moved, 5);
  for (int i = 2; i < 100; ++i) {
    filter.update(i * 0.02, testing_support::accelerationIn(tilted), std::nullopt, std::nullopt);
  }
  EXPECT_LT(testing_support::angleBetween(*filter.gravity(), gravityIn(tilted)), 0.1);
  EXPECT_NEAR(cv::norm(*filter.gravity()), 1, 1e-12);
  EXPECT_FALSE(filter.heading());
}

TEST_F(OrientationFilterTest, AfterAPauseTheReadingsStartAfresh) {
  sensors::OrientationFilter filter;
  const Attitude before{0, 0, 0};
  const Attitude after{250, 20, 0};
  for (int i = 0; i < 50; ++i) {
    filter.update(i * 0.02, testing_support::accelerationIn(before), fieldIn(before),
                  cv::Vec3d(0, 0, 0));
  }
  // Minimised for a minute, turned meanwhile: the first reading back is the truth.
  filter.update(61, testing_support::accelerationIn(after), fieldIn(after), cv::Vec3d(0, 0, 0));
  EXPECT_LT(headingError(*filter.heading(), 250), 1e-6);
  EXPECT_LT(testing_support::angleBetween(*filter.gravity(), gravityIn(after)), 1e-6);
}

}  // namespace
