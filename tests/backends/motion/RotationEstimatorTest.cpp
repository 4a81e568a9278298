#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <optional>

#include "backends/devices/PanoramaView.h"
#include "backends/devices/VirtualRoomCamera.h"
#include "backends/motion/RotationEstimator.h"

namespace {

using motion::RotationEstimator;

const cv::Size kPicture(360, 480);  // the upright picture the app asks of its camera

class RotationEstimatorTest : public ::testing::Test {
 protected:
  RotationEstimatorTest() { EXPECT_TRUE(room_.open().ok()); }

  // The room's luma seen from a heading and a pitch (degrees).
  cv::Mat view(double heading, double pitch = 0, cv::Size size = kPicture) {
    const double g = pitch * std::numbers::pi / 180.0;
    cv::Mat grey;
    cv::cvtColor(room_.render(size, {heading, {0, -std::cos(g), std::sin(g)}}), grey,
                 cv::COLOR_BGR2GRAY);
    return grey;
  }

  static std::optional<platform::DeviceTurn> between(const cv::Mat& from, const cv::Mat& to) {
    RotationEstimator estimator(devices::PanoramaView::fieldOfView(kPicture));
    EXPECT_FALSE(estimator.next(from)) << "a first frame has nothing to compare with";
    return estimator.next(to);
  }

 private:
  devices::VirtualRoomCamera room_{devices::VirtualRoomCamera::defaultPanorama()};
};

TEST_F(RotationEstimatorTest, FindsTheTurnBetweenTwoViewsOfTheRoom) {
  struct Case {
    double heading, pitch, turn, raise;
  };
  for (const Case c : {Case{40, 0, 0, 0},
                       {40, 0, 1, 0},
                       {40, 0, -2.5, 0},
                       {200, 0, 4, 0},
                       {355, 0, 10, 0},
                       {100, 0, 0, 1.5},
                       {100, 5, 0, -2},
                       {300, 0, 2, 1}}) {
    const auto turn =
        between(view(c.heading, c.pitch), view(c.heading + c.turn, c.pitch + c.raise));
    ASSERT_TRUE(turn) << c.heading << " turned by " << c.turn;
    EXPECT_NEAR(turn->yaw, c.turn, 0.05 + 0.01 * std::abs(c.turn)) << c.heading;
    EXPECT_NEAR(turn->pitch, c.raise, 0.1 + 0.02 * std::abs(c.raise)) << c.heading;
    EXPECT_NEAR(turn->roll, 0, 0.2) << c.heading;
  }
}

// Frames larger than the working picture: halved, then sampled the rest of the way.
TEST_F(RotationEstimatorTest, FindsTheTurnInFramesOfAnySize) {
  for (const cv::Size size : {cv::Size(720, 960), cv::Size(1080, 1440), cv::Size(1440, 1920)}) {
    RotationEstimator estimator(devices::PanoramaView::fieldOfView(size));
    estimator.next(view(150, 0, size));
    const auto turn = estimator.next(view(152.5, 1, size));
    ASSERT_TRUE(turn) << size;
    EXPECT_NEAR(turn->yaw, 2.5, 0.08) << size;
    EXPECT_NEAR(turn->pitch, 1, 0.12) << size;
  }
}

TEST_F(RotationEstimatorTest, FindsARollAsTheTurnOfThePicture) {
  const cv::Mat still = view(120);
  const cv::Point2f centre(static_cast<float>(kPicture.width) / 2,
                           static_cast<float>(kPicture.height) / 2);
  cv::Mat rolled;
  // The picture turned anticlockwise on screen: the device rolled clockwise.
  cv::warpAffine(still, rolled, cv::getRotationMatrix2D(centre, 2.0, 1.0), kPicture);
  const auto turn = between(still, rolled);
  ASSERT_TRUE(turn);
  EXPECT_NEAR(turn->roll, 2.0, 0.2);
  EXPECT_NEAR(turn->yaw, 0, 0.1);
}

TEST_F(RotationEstimatorTest, FramesThatCannotBeFollowedGiveNoTurn) {
  const cv::Mat room = view(60);
  const cv::Mat turned = view(62);
  cv::Mat dark, blurred, bare(kPicture, CV_8UC1), bareLater(kPicture, CV_8UC1);
  room.convertTo(dark, -1, 0.15);
  cv::GaussianBlur(turned, blurred, cv::Size(), 12);
  // A grey wall and the sensor's grain, new in each frame.
  cv::randn(bare, 120, 3);
  cv::randn(bareLater, 120, 3);
  cv::Mat zoomed;
  cv::resize(room(cv::Rect(30, 40, 300, 400)), zoomed, kPicture);
  for (const auto& [name, from, to] : {std::tuple{"dark", room, dark},
                                       {"dark before", dark, turned},
                                       {"blurred", room, blurred},
                                       {"bare", bare, bareLater},
                                       {"zoomed", room, zoomed}}) {
    EXPECT_FALSE(between(from, to)) << name;
  }
}

// A hand passing in front of the lens for a few frames of a pan: the turn goes on at its rate
// and the first frame seen again settles it, so nothing of the pan is lost; a longer darkness
// ends the estimates.
TEST_F(RotationEstimatorTest, AShortGapInAPanLosesNothingOfIt) {
  RotationEstimator estimator(devices::PanoramaView::fieldOfView(kPicture));
  double turned = 0;
  int told = 0;
  for (int frame = 0; frame <= 20; ++frame) {
    cv::Mat luma = view(30 + frame);
    if (frame >= 8 && frame < 11) luma = cv::Mat(kPicture, CV_8UC1, cv::Scalar(10));
    if (const auto turn = estimator.next(luma)) {
      turned += turn->yaw;
      ++told;
    }
  }
  EXPECT_EQ(told, 20);
  EXPECT_NEAR(turned, 20, 0.2);
  for (int frame = 0; frame < 12; ++frame)
    estimator.next(cv::Mat(kPicture, CV_8UC1, cv::Scalar(10)));
  EXPECT_FALSE(estimator.next(cv::Mat(kPicture, CV_8UC1, cv::Scalar(10))));
  EXPECT_FALSE(estimator.next(view(60))) << "a first frame again after the darkness";
}

TEST_F(RotationEstimatorTest, AFigureCrossingThePictureDoesNotTurnIt) {
  cv::Mat with = view(80), later = view(80);
  // A dark figure a fifth of the picture wide, walking across.
  cv::rectangle(with, cv::Rect(110, 100, 72, 380), cv::Scalar(20), cv::FILLED);
  cv::rectangle(later, cv::Rect(126, 100, 72, 380), cv::Scalar(20), cv::FILLED);
  const auto turn = between(with, later);
  ASSERT_TRUE(turn);
  EXPECT_NEAR(turn->yaw, 0, 0.05);
}

}  // namespace
