#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/capture/CaptureDevice.h"
#include "platform/media/PlayedSounds.h"
#include "platform/sensors/DevicePose.h"
#include "platform/sharing/ShareSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/View.h"
#include "support/FakePlatform.h"

namespace {

using platform::AlertCenter;
using platform::DevicePose;
using platform::PlayedSounds;

// A machine with nothing plugged in: no sensor, no capture, and every service that can say why
// it is missing does.
TEST(PlatformTest, ABarePlatformHasNothingPluggedIn) {
  platform::Platform bare;
  EXPECT_FALSE(bare.isCaptureSessionAvailable());
  EXPECT_FALSE(bare.isHeadingAvailable());
  EXPECT_FALSE(bare.isDeviceMotionAvailable());
  EXPECT_FALSE(bare.defaultCaptureDevice(platform::MediaType::Video));
  EXPECT_FALSE(bare.defaultCaptureDevice(platform::MediaType::Audio));
  const platform::View view(platform::Rect(0, 0, 10, 10));
  const std::vector<std::pair<const char*, std::function<bool(std::string*)>>> services = {
      {"photo album", [&](std::string* why) { return bare.createPhotoAlbum(why) != nullptr; }},
      {"share sheet", [&](std::string* why) { return bare.createShareSheet({}, why) != nullptr; }},
      {"composer", [&](std::string* why) { return bare.createComposer("x", why) != nullptr; }},
      {"HTTP", [&](std::string* why) { return bare.createHttpClient(why) != nullptr; }},
      {"address", [&](std::string* why) { return bare.openURL("https://example.org/", why); }},
      {"view picture", [&](std::string* why) { return bare.renderView(view, why) != nullptr; }},
  };
  for (const auto& [name, made] : services) {
    std::string why;
    EXPECT_FALSE(made(&why)) << name;
    EXPECT_FALSE(why.empty()) << name;
  }
}

// What a listener hears, as the names of the players playing.
class Ear final : public platform::SoundListener {
 public:
  void soundStarted(const void* player, const platform::PlayedSound&) override {
    playing.push_back(player);
  }
  void soundStopped(const void*, double) override {}
  void volumeChanged(const void*, double, float) override {}
  std::vector<const void*> playing;
};

// A program or a test that installs a platform starts with the device upright facing north, no
// alert and nothing playing, and leaves those of the platform it replaced as they were.
TEST(PlatformTest, EachInstalledPlatformKeepsItsOwnPoseAlertsAndSounds) {
  const testing_support::InstalledFakePlatform first;
  DevicePose::current()->setHeading(90);
  const auto alert = std::make_shared<platform::AlertView>(
      "Title", std::nullopt, std::weak_ptr<platform::AlertViewDelegate>(), "OK",
      std::vector<std::string>{});
  alert->show();
  const int player = 0;
  PlayedSounds::current()->started(&player, {});
  {
    const testing_support::InstalledFakePlatform second;
    EXPECT_EQ(DevicePose::current()->pose(), DevicePose::Pose{});
    EXPECT_EQ(AlertCenter::current()->topAlert(), nullptr);
    const auto ear = std::make_shared<Ear>();
    PlayedSounds::current()->addListener(ear);
    EXPECT_TRUE(ear->playing.empty());
  }
  EXPECT_EQ(DevicePose::current()->pose().heading, 90);
  EXPECT_EQ(AlertCenter::current()->topAlert(), alert);
  const auto ear = std::make_shared<Ear>();
  first->playedSounds().addListener(ear);
  EXPECT_EQ(ear->playing, std::vector<const void*>{&player});
}

// A sensor thread may hold the pose while the main thread replaces the platform: the pose it
// holds stays usable, and the platform goes with the last holder.
TEST(PlatformTest, APartHeldOutlivesItsPlatformsReplacement) {
  std::weak_ptr<platform::Platform> replaced;
  std::shared_ptr<DevicePose> held;
  {
    auto machine = std::make_shared<testing_support::FakePlatform>();
    replaced = machine;
    const platform::ScopedPlatform installed(std::move(machine));
    held = DevicePose::current();
  }
  ASSERT_FALSE(replaced.expired());
  held->setHeading(45);
  EXPECT_EQ(held->pose().heading, 45);
  EXPECT_EQ(DevicePose::current()->pose().heading, 0) << "the pose of the platform put back";
  held.reset();
  EXPECT_TRUE(replaced.expired());
}

}  // namespace
