/*
 * Checks how textual camera and microphone options turn into default devices, and how the
 * machine's cameras are listed from a sysfs-like folder. The choice tests compare device names or
 * pointers and open no device. The listing test builds its own folder tree, so its result does not
 * depend on the cameras of the machine that runs it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "backends/devices/CaptureDeviceChoice.h"
#include "support/TemporaryFolder.h"

namespace {

using platform::MediaType;

// A null device becomes "(none)", so the case table can expect the absence of a device like any
// other name.
std::string nameOf(const std::shared_ptr<platform::CaptureDevice>& device) {
  return device ? device->localizedName() : "(none)";
}

TEST(CaptureDeviceChoiceTest, ChoicesNameTheDefaultDevices) {
  struct Case {
    devices::CaptureDeviceOptions options;
    std::string camera;
    std::string microphone;
  };
  // A camera path under /dev keeps its full path as its name, while a sound file is named by its
  // last part: /tmp/question.wav gives "question.wav".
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
  // These compare pointers: repeated requests must return the same device object, not an equal
  // copy.
  EXPECT_EQ(chosen.of(MediaType::Video), chosen.camera);
  EXPECT_EQ(chosen.of(MediaType::Video), chosen.of(MediaType::Video));
  EXPECT_EQ(chosen.of(MediaType::Audio), chosen.microphone);
}

TEST(CaptureDeviceChoiceTest, MachineCamerasAreTheCaptureNodesInDeviceOrder) {
  const testing_support::TemporaryFolder sysfs;
  // Mimics one sysfs entry: a folder named after the node, holding an "index" file and a "name"
  // file.
  const auto node = [&](const std::string& name, const std::string& index,
                        const std::string& driverName) {
    std::filesystem::create_directories(sysfs.path() / name);
    std::ofstream(sysfs.path() / name / "index") << index << "\n";
    std::ofstream(sysfs.path() / name / "name") << driverName << "\n";
  };
  // video10 is written first but must be listed after video0. video1 is left out for its index of
  // 1, and vbi0 is left out although its index is 0, because it is no video node.
  node("video10", "0", "USB Camera");
  node("video1", "1", "Integrated Camera");  // its metadata node
  node("video0", "0", "Integrated Camera");
  node("vbi0", "0", "Teletext");
  const auto cameras = devices::machineCameras(sysfs.path());
  ASSERT_EQ(cameras.size(), 2u);
  EXPECT_EQ(cameras[0].device, "/dev/video0");
  EXPECT_EQ(cameras[0].name, "Integrated Camera");
  EXPECT_EQ(cameras[1].device, "/dev/video10");
  // A folder that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(devices::machineCameras(sysfs.path() / "missing").empty());
}

}  // namespace
