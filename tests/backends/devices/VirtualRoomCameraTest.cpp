/*
 * Checks a camera that draws a panorama as seen from the device's heading and gravity, both as
 * noise-free views and as captured frames with noise. Lines painted at known angles let the
 * expected pixel be worked out by hand, while the bundled room picture serves the comparisons of
 * formats, noise and frame names. The fixture installs a fake platform whose device pose the tests
 * set and the captures follow. A camera has to be opened before it captures, and simulated time
 * drives the movie recording.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <set>
#include <utility>
#include <vector>

#include "backends/devices/VirtualRoomCamera.h"
#include "platform/capture/CaptureDeviceInput.h"
#include "platform/capture/CaptureMovieFileOutput.h"
#include "platform/capture/CapturePixelBuffer.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureSessionPreset.h"
#include "support/FakePlatform.h"
#include "support/Problems.h"
#include "support/SimulatedTime.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using devices::VirtualRoomCamera;

constexpr double kPi = 3.14159265358979323846;
// Half of a 360-pixel width spans atan(180 / 308.3), about 30.3 degrees; a line further than that
// from the heading is out of the picture.
constexpr double kFocal = 308.3;  // ghost placement's picture scale for a 360-pixel-wide picture

class VirtualRoomCameraTest : public testing_support::SimulatedTimeTest {
 protected:
  ~VirtualRoomCameraTest() override { fs::remove_all(dir); }

  // A panorama of 0.1 degree per pixel, black but for a vertical line at one azimuth and the
  // horizon line.
  fs::path markedPanorama(double lineAzimuthDegrees) {
    fs::create_directories(dir);
    cv::Mat panorama(1800, 3600, CV_8UC3, cv::Scalar::all(0));
    // Ten columns a degree: azimuth 100 becomes column 1000. The angle has to lie from 0 to below
    // 360, or colRange reaches outside the panorama.
    const int column = static_cast<int>(lineAzimuthDegrees * 10);
    panorama.colRange(column, column + 1).setTo(cv::Scalar(0, 0, 255));
    // Rows 899 and 900 lie on either side of the middle of the 1800 rows, at elevation zero. They
    // are painted last and so wipe out the red where the two lines cross.
    panorama.rowRange(899, 901).setTo(cv::Scalar(255, 0, 0));
    const fs::path file = dir / "marked.png";
    cv::imwrite(file.string(), panorama);
    return file;
  }

  // Channels are in BGR order, so 2 finds the red vertical line and 0 the blue horizon. minMaxLoc
  // gives positions only for single-channel input, hence the extraction first.
  static double brightestColumn(const cv::Mat& picture, int channel, int row) {
    cv::Mat line;
    cv::extractChannel(picture.row(row), line, channel);
    cv::Point at;
    cv::minMaxLoc(line, nullptr, nullptr, nullptr, &at);
    return at.x;
  }
  static double brightestRow(const cv::Mat& picture, int channel, int column) {
    cv::Mat line;
    cv::extractChannel(picture.col(column), line, channel);
    cv::Point at;
    cv::minMaxLoc(line, nullptr, nullptr, nullptr, &at);
    return at.y;
  }

  // Copies of a frame's two planes, read as the app reads them.
  static std::vector<cv::Mat> planesOf(platform::CapturePixelBuffer& frame) {
    // The planes are read between lock and unlock. Clones own their pixels, so the result can
    // still be compared once the frame is unlocked or gone.
    frame.lockBaseAddress();
    std::vector<cv::Mat> copies = {frame.planeMat(0).clone(), frame.planeMat(1).clone()};
    frame.unlockBaseAddress();
    return copies;
  }

  // One folder per test process: ctest runs this fixture's tests side by side.
  fs::path dir =
      fs::temp_directory_path() / ("umbrascope-virtual-room-test-" + std::to_string(::getpid()));
  // Has to stay declared before device: members are initialised in order of declaration, and
  // device is bound by dereferencing fake.
  testing_support::InstalledFakePlatform fake;
  // What the cameras look from.
  platform::DevicePose& device = fake->devicePose();
};

TEST_F(VirtualRoomCameraTest, TurningMovesTheRoomAsGhostPlacementMovesAGhost) {
  devices::VirtualRoomCamera camera(markedPanorama(100));
  ASSERT_TRUE(testing_support::succeeded(camera.open()));
  for (double heading : {100.0, 90.0, 80.0, 120.0}) {
    const cv::Mat view = camera.render({360, 480}, {heading, {0, -1, 0}});
    const double bearing = (100 - heading) * kPi / 180;
    // Row 100 is well above the horizon, where the red line is unbroken. The device is upright, so
    // the line keeps to one column at whatever row it is measured.
    EXPECT_NEAR(brightestColumn(view, 2, 100), 180 + kFocal * std::tan(bearing), 1.0) << heading;
  }
}

TEST_F(VirtualRoomCameraTest, TiltingTheDeviceBackLooksUpAndMovesTheHorizonDown) {
  devices::VirtualRoomCamera camera(markedPanorama(100));
  ASSERT_TRUE(testing_support::succeeded(camera.open()));
  for (double degrees : {0.0, 20.0, -25.0}) {
    const double pitch = degrees * kPi / 180;
    // Gravity keeps length one at each pitch. Leaning back 20 degrees puts the horizon at about
    // row 240 + 112 = 352, below the middle; -25 degrees puts it at about row 96.
    const cv::Mat view = camera.render({360, 480}, {0, {0, -std::cos(pitch), std::sin(pitch)}});
    EXPECT_NEAR(brightestRow(view, 0, 30), 240 + kFocal * std::tan(pitch), 1.0) << degrees;
  }
}

TEST_F(VirtualRoomCameraTest, CapturesFollowTheDevicePoseWithALittleNoise) {
  devices::VirtualRoomCamera camera(markedPanorama(100));
  ASSERT_TRUE(testing_support::succeeded(camera.open()));
  device.setHeading(100);
  const cv::Mat first = camera.captureFrame({360, 480});
  const cv::Mat second = camera.captureFrame({360, 480});
  EXPECT_EQ(first.size(), cv::Size(360, 480));
  EXPECT_NEAR(brightestColumn(first, 2, 240), 180, 1.0);
  EXPECT_GT(cv::norm(first, second, cv::NORM_L1), 0) << "never a frozen picture";
  // The infinity norm is the largest single difference, so not one channel of one pixel may stray
  // from the noise-free view by 16 or more.
  EXPECT_LT(cv::norm(first, camera.render({360, 480}, device.pose()), cv::NORM_INF), 16);
}

TEST_F(VirtualRoomCameraTest, RendersTheBiPlanarFormatsAsItsBgrPictureWouldConvert) {
  using platform::CapturePixelBuffer;
  devices::VirtualRoomCamera camera(devices::VirtualRoomCamera::defaultPanorama());
  ASSERT_TRUE(testing_support::succeeded(camera.open()));
  const cv::Size size(360, 480);
  for (const auto& [heading, gravityZ] : {std::pair{30.0, 0.0}, std::pair{250.0, 0.3}}) {
    device.setHeading(heading);
    // The y part is derived from z to keep gravity at length one: for 0.3 it is about -0.954, a
    // lean back of some 17.5 degrees.
    device.setGravity(0, -std::sqrt(1 - gravityZ * gravityZ), gravityZ);
    for (std::uint32_t format : {platform::kPixelFormat420YpCbCr8BiPlanarVideoRange,
                                 platform::kPixelFormat420YpCbCr8BiPlanarFullRange}) {
      const auto rendered = camera.capturePixelBuffer(size, format);
      ASSERT_TRUE(rendered);
      ASSERT_EQ(rendered->pixelFormatType(), format);
      const auto converted =
          CapturePixelBuffer::fromBgr(camera.render(size, device.pose()), format);
      rendered->lockBaseAddress();
      for (std::size_t plane : {0u, 1u}) {
        const cv::Mat a = rendered->planeMat(plane), b = converted->planeMat(plane);
        ASSERT_EQ(a.size(), b.size());
        cv::Mat difference;
        cv::absdiff(a, b, difference);
        // The luma differs by the sensor noise (a mean of 1.6 for its sigma of 2); the chroma by
        // samples of a half-resolution room in place of averages of four full-resolution pixels.
        EXPECT_LT(cv::mean(difference)[0], plane == 0 ? 2.0 : 0.5) << heading << " plane " << plane;
      }
      rendered->unlockBaseAddress();
    }
  }
}

TEST_F(VirtualRoomCameraTest, FramesAreDrawnWhenReadFromThePoseAndNoiseOfTheirCapture) {
  using platform::CapturePixelBuffer;
  const cv::Size size(360, 480);
  const auto format = platform::kPixelFormat420YpCbCr8BiPlanarVideoRange;
  // The first and last headings are equal, so frames 0 and 2 show one view and can differ only by
  // their noise.
  const std::vector<double> headings = {30.0, 250.0, 30.0};
  // Each frame read as soon as it is taken, as a window reads them.
  std::vector<std::vector<cv::Mat>> readAtOnce;
  {
    devices::VirtualRoomCamera camera(devices::VirtualRoomCamera::defaultPanorama());
    ASSERT_TRUE(testing_support::succeeded(camera.open()));
    for (double heading : headings) {
      device.setHeading(heading);
      readAtOnce.push_back(planesOf(*camera.capturePixelBuffer(size, format)));
    }
  }
  // The same frames taken first, then read in the other order, after the device has turned away
  // and the camera has gone.
  std::vector<std::shared_ptr<CapturePixelBuffer>> taken;
  {
    // A fresh camera put through the same headings has to repeat the same noise patterns, or the
    // exact comparison below could not hold.
    devices::VirtualRoomCamera camera(devices::VirtualRoomCamera::defaultPanorama());
    ASSERT_TRUE(testing_support::succeeded(camera.open()));
    for (double heading : headings) {
      device.setHeading(heading);
      taken.push_back(camera.capturePixelBuffer(size, format));
    }
  }
  // None of the frames was taken at 120, so one that looked up its pose when read would show the
  // wrong view.
  device.setHeading(120);
  for (std::size_t i = taken.size(); i-- > 0;) {
    const auto late = planesOf(*taken[i]);
    for (std::size_t plane : {0u, 1u}) {
      EXPECT_EQ(cv::norm(late[plane], readAtOnce[i][plane], cv::NORM_INF), 0)
          << "frame " << i << " plane " << plane;
    }
  }
  EXPECT_GT(cv::norm(readAtOnce[0][0], readAtOnce[2][0], cv::NORM_L1), 0)
      << "the same pose, another noise pattern";
}

// A key of 0 means unnamed. Nine frames of one still view give an unnamed one, then four names,
// then the same four again: frame 5 repeats frame 1 and frame 8 repeats frame 4. Equal names have
// to mean equal pixels, across poses and cameras alike.
TEST_F(VirtualRoomCameraTest, AStillDevicesFramesOfOnePictureShareANameThatNoOtherHas) {
  using platform::CapturePixelBuffer;
  const cv::Size size(360, 480);
  const auto format = platform::kPixelFormat420YpCbCr8BiPlanarVideoRange;
  devices::VirtualRoomCamera camera(devices::VirtualRoomCamera::defaultPanorama());
  devices::VirtualRoomCamera other(devices::VirtualRoomCamera::defaultPanorama());
  ASSERT_TRUE(testing_support::succeeded(camera.open()));
  ASSERT_TRUE(testing_support::succeeded(other.open()));
  device.setHeading(30);
  std::vector<std::shared_ptr<CapturePixelBuffer>> still;
  for (int i = 0; i < 9; ++i) still.push_back(camera.capturePixelBuffer(size, format));
  // A view's first frame goes unnamed: a turning device's frames never come back.
  EXPECT_EQ(still[0]->contentKey(), 0u);
  std::set<std::uint64_t> names;
  for (int i = 1; i < 5; ++i) names.insert(still[i]->contentKey());
  EXPECT_EQ(names.size(), 4u) << "one name a noise pattern";
  EXPECT_FALSE(names.contains(0));
  for (int i = 5; i < 9; ++i) {
    EXPECT_EQ(still[i]->contentKey(), still[i - 4]->contentKey()) << i;
    EXPECT_EQ(cv::norm(planesOf(*still[i])[0], planesOf(*still[i - 4])[0], cv::NORM_INF), 0) << i;
  }

  device.setHeading(31);
  EXPECT_EQ(camera.capturePixelBuffer(size, format)->contentKey(), 0u) << "turned";
  const std::uint64_t turned = camera.capturePixelBuffer(size, format)->contentKey();
  // The other camera's first frame of this view would be unnamed, so it is dropped and the second
  // supplies the name.
  other.capturePixelBuffer(size, format);
  const std::uint64_t others = other.capturePixelBuffer(size, format)->contentKey();
  for (const std::uint64_t name : {turned, others}) {
    EXPECT_NE(name, 0u);
    EXPECT_FALSE(names.contains(name));
  }
  EXPECT_NE(turned, others);
}

TEST_F(VirtualRoomCameraTest, LeavesOtherFormatsAndOddSizesToTheBgrPicture) {
  devices::VirtualRoomCamera camera(markedPanorama(100));
  ASSERT_TRUE(testing_support::succeeded(camera.open()));
  EXPECT_FALSE(camera.capturePixelBuffer({360, 480}, platform::kPixelFormat32BGRA));
  // Chroma has one sample for each 2 x 2 block of pixels, and a width of 361 does not divide into
  // such blocks.
  EXPECT_FALSE(
      camera.capturePixelBuffer({361, 480}, platform::kPixelFormat420YpCbCr8BiPlanarVideoRange));
  // Never opened, so even a format and size that could be drawn have to throw instead of returning
  // null.
  devices::VirtualRoomCamera closed(markedPanorama(100));
  EXPECT_THROW(
      closed.capturePixelBuffer({360, 480}, platform::kPixelFormat420YpCbCr8BiPlanarVideoRange),
      platform::CaptureDeviceError);
}

TEST_F(VirtualRoomCameraTest, MissingPanoramaCannotOpen) {
  devices::VirtualRoomCamera camera(dir / "nowhere.png");
  const auto opened = camera.open();
  ASSERT_TRUE(opened.failed());
  EXPECT_NE(opened.message().find("nowhere.png"), std::string::npos);
}

TEST_F(VirtualRoomCameraTest, CommittedRoomIsAFullSphereAndDimButVisible) {
  const cv::Mat panorama = cv::imread(devices::VirtualRoomCamera::defaultPanorama().string());
  // imread returns an empty picture on failure, so this also catches an absent file. Two to one is
  // 360 by 180 degrees, about 0.176 degree per pixel both ways.
  ASSERT_EQ(panorama.size(), cv::Size(2048, 1024));
  cv::Mat grey;
  cv::cvtColor(panorama, grey, cv::COLOR_BGR2GRAY);
  const double mean = cv::mean(grey)[0];
  EXPECT_GT(mean, 30);
  EXPECT_LT(mean, 90);
}

TEST_F(VirtualRoomCameraTest, MovieRecordedFromTheRoomForTwoSecondsPlaysBackSixtyFrames) {
  fs::create_directories(dir);
  auto session = platform::CaptureSession::create();
  session->setSessionPreset(platform::CaptureSessionPreset::k1280x720);
  session->startRunning();
  std::string error;
  session->addInput(platform::CaptureDeviceInput::withDevice(
      std::make_shared<devices::VirtualRoomCamera>(devices::VirtualRoomCamera::defaultPanorama()),
      error));
  auto movie = platform::CaptureMovieFileOutput::create();
  session->addOutput(movie);
  const fs::path file = dir / "room.mov";

  movie->startRecording(file.string(), nullptr);
  // The extra microsecond ends the run just past two seconds, so a frame due at that moment does
  // not hang on rounding.
  runFor(2.0 + 1e-6);
  movie->stopRecording();

  cv::VideoCapture playback(file.string());
  ASSERT_TRUE(playback.isOpened());
  int frames = 0;
  cv::Mat picture;
  while (playback.read(picture)) {
    ++frames;
    ASSERT_EQ(picture.size(), cv::Size(1280, 720));
  }
  EXPECT_EQ(frames, 60);
  EXPECT_NEAR(playback.get(cv::CAP_PROP_FPS), 30.0, 1e-6);
}

TEST(VirtualRoomCameraPanoramaTest, AFileThatIsNoPanoramaIsRefusedNotFatal) {
  const testing_support::TemporaryFolder folder;
  // A PNG header claiming 25000 x 25000 pixels: gigabytes once decoded.
  std::vector<std::uint8_t> huge;
  cv::imencode(".png", cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(0)), huge);
  // A PNG keeps its width in bytes 16 to 19 and its height in 20 to 23, highest byte first. 25000
  // is 0x61A8, so each becomes 0, 0, 0x61, 0xA8, while the pixel data still belongs to a 4 x 4
  // picture.
  for (int i = 0; i < 4; ++i)
    huge[16 + i] = huge[20 + i] = static_cast<std::uint8_t>(25000u >> (24 - 8 * i));
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a camera opens it.
  std::ofstream(folder.path() / "huge.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(huge.data()), static_cast<std::streamsize>(huge.size()));
  for (const fs::path& panorama :
       {fs::path(UMBRASCOPE_SOURCE_DIR) / "fuzz/regressions/ShapeFuzzer/dicom_reader_aborts.bin",
        folder.path() / "huge.png", folder.path() / "missing.png"}) {
    VirtualRoomCamera camera(panorama);
    const auto opened = camera.open();
    ASSERT_TRUE(opened.failed()) << panorama;
    EXPECT_NE(opened.message().find(panorama.string()), std::string::npos) << opened.message();
  }
}

}  // namespace
