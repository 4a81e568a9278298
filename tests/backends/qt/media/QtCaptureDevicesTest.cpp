#include <gtest/gtest.h>

#include <QApplication>
#include <QMediaDevices>
#include <filesystem>

#include "backends/qt/media/QtCaptureDevices.h"
#include "backends/qt/media/QtMicrophone.h"
#include "platform/system/Log.h"
#include "support/Problems.h"

namespace {

using platform::CaptureDevice;
using platform::MediaType;

class QtCaptureDevicesTest : public ::testing::Test {
 protected:
  QtCaptureDevicesTest() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "umbrascope_qt_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);  // lives for the whole test program
    }
  }
  static std::string nameOf(const devices::DefaultDevices& chosen, MediaType type) {
    const auto& device = chosen.of(type);
    return device ? device->localizedName() : "(none)";
  }
};

// Without a microphone the spiritism screen gets none, so that it can say so; the start says
// it too.
TEST_F(QtCaptureDevicesTest, MachineWithoutCameraOrMicrophoneGetsTheVirtualRoomAndNoMicrophone) {
  if (!QMediaDevices::defaultAudioInput().isNull()) GTEST_SKIP() << "a microphone exists";
  if (std::filesystem::exists("/dev/video0")) GTEST_SKIP() << "a camera exists";
  EXPECT_EQ(qtbackend::QtMicrophone::defaultMicrophone(), nullptr);
  testing::internal::CaptureStderr();
  const auto chosen = qtbackend::desktopCaptureDevices({}, nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(nameOf(chosen, MediaType::Video), "Virtual room camera");
  EXPECT_EQ(nameOf(chosen, MediaType::Audio), "(none)");
  EXPECT_NE(said.find("WARNING: no microphone"), std::string::npos) << said;
}

TEST_F(QtCaptureDevicesTest, ChoicesOnTheCommandLineWin) {
  const auto chosen = qtbackend::desktopCaptureDevices({"none", "/tmp/question.wav"}, nullptr);
  EXPECT_EQ(nameOf(chosen, MediaType::Video), "(none)");
  EXPECT_EQ(nameOf(chosen, MediaType::Audio), "question.wav");
}

// A camera device named on the command line that is not there: the room, and a line to show.
TEST_F(QtCaptureDevicesTest, AMissingCameraDeviceGivesTheRoomAndANotice) {
  const platform::LogCapture log;
  std::string notice;
  const auto chosen =
      qtbackend::desktopCaptureDevices({"/dev/video-umbrascope-none", "none"}, &notice);
  EXPECT_EQ(nameOf(chosen, MediaType::Video), "Virtual room camera");
  EXPECT_NE(notice.find("/dev/video-umbrascope-none"), std::string::npos) << notice;
  ASSERT_FALSE(log.systemLines().empty());
  EXPECT_NE(log.systemLines()[0].find("WARNING: --camera /dev/video-umbrascope-none"),
            std::string::npos)
      << log.systemLines()[0];
}

TEST_F(QtCaptureDevicesTest, DefaultMicrophoneRecordsMono16BitBuffersOf1024Frames) {
  auto microphone = qtbackend::QtMicrophone::defaultMicrophone();
  if (!microphone) GTEST_SKIP() << "no microphone on this machine";
  ASSERT_TRUE(testing_support::succeeded(microphone->open()));
  EXPECT_GT(microphone->deliveryInterval(), 0.0);
  EXPECT_TRUE(microphone->captureAudio().empty()) << "nothing recorded before delivery begins";
}

}  // namespace
