#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/media/PlayedSounds.h"
#include "platform/sensors/DevicePose.h"
#include "platform/ui/AlertView.h"
#include "support/FakePlatform.h"

namespace {

using platform::AlertCenter;
using platform::DevicePose;
using platform::PlayedSounds;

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
