/*
 * Checks how a camera mode is chosen from those a device offers, and that paths which are not
 * capture devices give no modes. The choice is tested on plain lists of modes, so no camera is
 * needed.
 */
#include <gtest/gtest.h>

#include "backends/devices/CameraModes.h"

namespace {

using devices::CameraMode;
using devices::kCameraI420;
using devices::kCameraMjpeg;
using devices::kCameraNv12;
using devices::kCameraYuyv;

// Two formats the chooser must pass over, even when their size would suit.
constexpr std::uint32_t kH264 = devices::v4l2Code("H264");
constexpr std::uint32_t kGrey = devices::v4l2Code("GREY");

TEST(CameraModesTest, AskedForTheSmallestYuvModeThatHoldsThePicture) {
  struct Case {
    const char* name;
    std::vector<CameraMode> offered;
    cv::Size picture;
    // Empty when the offer holds no mode that can be read.
    std::optional<CameraMode> chosen;
  };
  // Wherever a mode is expected, it is not the first one offered, so taking the first entry would
  // fail. A mode holds the picture when both sides are large enough: for 360 x 480, 640 x 480
  // does, while 480 x 360 is wide enough but 120 rows short. 1280 x 720 holds it too, but loses to
  // the smaller 640 x 480 of the same format.
  const Case cases[] = {
      {"YUV before MJPEG at the picture's size",
       {{kCameraMjpeg, 480, 360}, {kCameraYuyv, 480, 360}},
       {480, 360},
       CameraMode{kCameraYuyv, 480, 360}},
      {"NV12, the chain's own, before I420 and YUYV",
       {{kCameraYuyv, 480, 360}, {kCameraI420, 480, 360}, {kCameraNv12, 480, 360}},
       {480, 360},
       CameraMode{kCameraNv12, 480, 360}},
      {"a portrait picture needs the height: cut from 640 x 480, not enlarged from 480 x 360",
       {{kCameraYuyv, 320, 240},
        {kCameraYuyv, 480, 360},
        {kCameraYuyv, 640, 480},
        {kCameraYuyv, 1280, 720}},
       {360, 480},
       CameraMode{kCameraYuyv, 640, 480}},
      {"a larger YUV mode before MJPEG of the right size",
       {{kCameraMjpeg, 640, 480}, {kCameraYuyv, 1280, 720}},
       {360, 480},
       CameraMode{kCameraYuyv, 1280, 720}},
      {"MJPEG when no YUV mode holds the picture",
       {{kCameraYuyv, 640, 480}, {kCameraMjpeg, 1920, 1080}, {kCameraMjpeg, 1280, 720}},
       {1280, 720},
       CameraMode{kCameraMjpeg, 1280, 720}},
      {"none holds it: the largest, YUV first at one size",
       {{kCameraMjpeg, 320, 240}, {kCameraYuyv, 320, 240}, {kCameraYuyv, 160, 120}},
       {360, 480},
       CameraMode{kCameraYuyv, 320, 240}},
      {"formats we do not read are passed over",
       {{kH264, 640, 480}, {kGrey, 640, 480}, {kCameraYuyv, 320, 240}},
       {360, 480},
       CameraMode{kCameraYuyv, 320, 240}},
      {"nothing to read", {{kH264, 640, 480}}, {360, 480}, std::nullopt},
      {"nothing offered", {}, {360, 480}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message; EXPECT_EQ lets the remaining cases run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(devices::chooseCameraMode(c.offered, c.picture), c.chosen);
  }
}

TEST(CameraModesTest, NoModesWithoutACaptureDevice) {
  EXPECT_FALSE(devices::cameraModes("/nonexistent/video0"));
  // Unlike the first path, this one exists and can be opened, but it does not answer as a video
  // device.
  EXPECT_FALSE(devices::cameraModes("/dev/null"));
}

}  // namespace
