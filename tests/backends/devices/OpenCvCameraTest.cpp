#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <opencv2/videoio.hpp>

#include "backends/devices/OpenCvCamera.h"
#include "support/SimulatedTime.h"

namespace {

namespace fs = std::filesystem;
using devices::OpenCvCamera;

// A 320 x 240 film of 10 pictures at 10 per second: picture i is grey level 20 i, with a
// bright left quarter.
class OpenCvCameraTest : public testing_support::SimulatedTimeTest {
 protected:
  OpenCvCameraTest() {
    fs::create_directories(dir);
    cv::VideoWriter writer(film.string(), cv::CAP_FFMPEG,
                           cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10, cv::Size(320, 240));
    for (int i = 0; i < 10; ++i) {
      cv::Mat picture(240, 320, CV_8UC3, cv::Scalar::all(20 * i));
      picture.colRange(0, 60).setTo(cv::Scalar::all(255));
      writer.write(picture);
    }
  }
  ~OpenCvCameraTest() override { fs::remove_all(dir); }

  static int greyAtCentre(const cv::Mat& picture) {
    return picture.at<cv::Vec3b>(picture.rows / 2, picture.cols / 2)[1];
  }

  // One folder per test process: ctest runs this fixture's tests side by side.
  fs::path dir =
      fs::temp_directory_path() / ("umbrascope-opencv-camera-test-" + std::to_string(::getpid()));
  fs::path film = dir / "film.avi";
};

TEST_F(OpenCvCameraTest, FilmPlaysAtItsOwnRateFromTheStartAndLoops) {
  devices::OpenCvCamera camera(film.string());
  ASSERT_FALSE(camera.open());
  camera.beginDelivery();
  EXPECT_NEAR(greyAtCentre(camera.captureFrame({320, 240})), 0, 4);
  runFor(0.35);
  EXPECT_NEAR(greyAtCentre(camera.captureFrame({320, 240})), 60, 4);
  runFor(0.7);  // 1.05 s: past the last picture, the film starts over
  EXPECT_NEAR(greyAtCentre(camera.captureFrame({320, 240})), 0, 4);

  camera.beginDelivery();
  EXPECT_NEAR(greyAtCentre(camera.captureFrame({320, 240})), 0, 4);
}

TEST_F(OpenCvCameraTest, PortraitPictureIsTheUprightCentreOfALandscapeSource) {
  devices::OpenCvCamera camera(film.string());
  ASSERT_FALSE(camera.open());
  camera.beginDelivery();
  const cv::Mat portrait = camera.captureFrame({120, 160});
  ASSERT_EQ(portrait.size(), cv::Size(120, 160));
  ASSERT_EQ(portrait.type(), CV_8UC3);
  // Scaled by 2/3 to 214 x 160 and cut to its middle 120 columns (from 47): the strip, 40
  // columns wide once scaled, is gone.
  EXPECT_LT(portrait.at<cv::Vec3b>(80, 0)[1], 30);
}

TEST_F(OpenCvCameraTest, SourcesThatCannotOpenSayWhy) {
  EXPECT_EQ(devices::OpenCvCamera((dir / "none.mp4").string()).open(),
            "no video file " + (dir / "none.mp4").string());
  EXPECT_EQ(devices::OpenCvCamera("/dev/video97").open(), "no camera /dev/video97");
  EXPECT_EQ(devices::OpenCvCamera("97").open(), "no camera /dev/video97");
  EXPECT_TRUE(devices::OpenCvCamera::isCameraDevice("0"));
  EXPECT_TRUE(devices::OpenCvCamera::isCameraDevice("/dev/video2"));
  EXPECT_FALSE(devices::OpenCvCamera::isCameraDevice("take 2.mp4"));
}

}  // namespace
