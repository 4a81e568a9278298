#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "backends/qt/media/PulseMicrophone.h"
#include "backends/qt/media/QtCaptureDevices.h"
#include "backends/qt/media/SoundServerWatch.h"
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

// Left to the default the microphone is the sound server's input, even while no server
// answers: one may start later, and the spiritism screen asks whether it is connected.
TEST_F(QtCaptureDevicesTest, MachineWithoutCameraGetsTheVirtualRoomAndTheServersMicrophone) {
  if (std::filesystem::exists("/dev/video0")) GTEST_SKIP() << "a camera exists";
  const auto chosen =
      qtbackend::desktopCaptureDevices({}, std::make_shared<qtbackend::SoundServerWatch>());
  EXPECT_EQ(nameOf(chosen, MediaType::Video), "Virtual room camera");
  EXPECT_EQ(nameOf(chosen, MediaType::Audio), "Sound server input");
}

TEST_F(QtCaptureDevicesTest, ChoicesOnTheCommandLineWin) {
  const auto chosen = qtbackend::desktopCaptureDevices(
      {"none", "/tmp/question.wav"}, std::make_shared<qtbackend::SoundServerWatch>());
  EXPECT_EQ(nameOf(chosen, MediaType::Video), "(none)");
  EXPECT_EQ(nameOf(chosen, MediaType::Audio), "question.wav");
}

// A camera device named on the command line that is not there: the room, and a line to show.
TEST_F(QtCaptureDevicesTest, AMissingCameraDeviceGivesTheRoomAndANotice) {
  const platform::LogCapture log;
  std::string notice;
  const auto chosen =
      qtbackend::desktopCaptureDevices({"/dev/video-umbrascope-none", "none"},
                                       std::make_shared<qtbackend::SoundServerWatch>(), &notice);
  EXPECT_EQ(nameOf(chosen, MediaType::Video), "Virtual room camera");
  EXPECT_NE(notice.find("/dev/video-umbrascope-none"), std::string::npos) << notice;
  ASSERT_FALSE(log.systemLines().empty());
  EXPECT_NE(log.systemLines()[0].find("WARNING: --camera /dev/video-umbrascope-none"),
            std::string::npos)
      << log.systemLines()[0];
}

TEST_F(QtCaptureDevicesTest, TheServersMicrophoneGivesNothingBeforeDeliveryBegins) {
  qtbackend::PulseMicrophone microphone(std::make_shared<qtbackend::SoundServerWatch>());
  ASSERT_TRUE(testing_support::succeeded(microphone.open()));
  EXPECT_DOUBLE_EQ(microphone.deliveryInterval(), 1024.0 / 44100);
  EXPECT_TRUE(microphone.captureAudio().empty());
  EXPECT_TRUE(microphone.isConnected()) << "connected until a delivery finds no server";
}

}  // namespace
