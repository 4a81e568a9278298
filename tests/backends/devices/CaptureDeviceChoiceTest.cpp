#include <gtest/gtest.h>

#include "backends/devices/CaptureDeviceChoice.h"

namespace {

using platform::CaptureDevice;
using platform::MediaType;

class HeadlessCaptureDevicesTest : public ::testing::Test {
 protected:
  ~HeadlessCaptureDevicesTest() override {
    CaptureDevice::setFactory(MediaType::Video, nullptr);
    CaptureDevice::setFactory(MediaType::Audio, nullptr);
  }
  static std::string nameOf(MediaType type) {
    auto device = CaptureDevice::defaultDevice(type);
    return device ? device->localizedName() : "(none)";
  }
};

TEST_F(HeadlessCaptureDevicesTest, ChoicesNameTheDefaultDevices) {
  struct Case {
    devices::CaptureDeviceOptions options;
    std::string camera;
    std::string microphone;
  };
  for (const Case& c : {Case{{"", ""}, "Virtual room camera", "Silence"},
                        Case{{"virtual", "silence"}, "Virtual room camera", "Silence"},
                        Case{{"none", "none"}, "(none)", "(none)"},
                        Case{{"/dev/video0", "/tmp/question.wav"}, "/dev/video0", "question.wav"},
                        Case{{"walk.mp4", ""}, "walk.mp4", "Silence"}}) {
    devices::installCaptureDevices(c.options);
    EXPECT_EQ(nameOf(MediaType::Video), c.camera) << c.options.camera;
    EXPECT_EQ(nameOf(MediaType::Audio), c.microphone) << c.options.microphone;
  }
}

TEST_F(HeadlessCaptureDevicesTest, DefaultDeviceIsOneDevice) {
  devices::installCaptureDevices({});
  EXPECT_EQ(CaptureDevice::defaultDevice(MediaType::Video),
            CaptureDevice::defaultDevice(MediaType::Video));
}

}  // namespace
