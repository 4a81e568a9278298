#include <gtest/gtest.h>

#include "backends/devices/CaptureDeviceChoice.h"

namespace {

using platform::MediaType;

std::string nameOf(const std::shared_ptr<platform::CaptureDevice>& device) {
  return device ? device->localizedName() : "(none)";
}

TEST(CaptureDeviceChoiceTest, ChoicesNameTheDefaultDevices) {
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
    const auto chosen = devices::DefaultDevices::chosen(c.options);
    EXPECT_EQ(nameOf(chosen.of(MediaType::Video)), c.camera) << c.options.camera;
    EXPECT_EQ(nameOf(chosen.of(MediaType::Audio)), c.microphone) << c.options.microphone;
  }
}

TEST(CaptureDeviceChoiceTest, EveryRequestGetsTheOneDeviceOfItsType) {
  const auto chosen = devices::DefaultDevices::chosen({});
  EXPECT_EQ(chosen.of(MediaType::Video), chosen.camera);
  EXPECT_EQ(chosen.of(MediaType::Video), chosen.of(MediaType::Video));
  EXPECT_EQ(chosen.of(MediaType::Audio), chosen.microphone);
}

}  // namespace
