#include <gtest/gtest.h>

#include "app/SVApplication.h"
#include "observer/SVSettingsViewController.h"
#include "observer/SVViewController.h"
#include "platform/ui/Storyboard.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

class SettingsTest : public testing_support::SimulatedTimeTest {
 protected:
  testing_support::InstalledFakePlatform fake;
};

TEST_F(SettingsTest, OpensWithTheObserversValuesAndWritesIntensityAtOnce) {
  SVApplication app;
  app.launch();
  runUntil(7);
  auto observer = std::dynamic_pointer_cast<SVViewController>(app.navigation().topViewController());
  ASSERT_TRUE(observer);
  observer->performSegue("cam2set");
  auto settings =
      std::dynamic_pointer_cast<SVSettingsViewController>(app.navigation().topViewController());
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->parent, observer);
  EXPECT_FLOAT_EQ(settings->slideIntensity->value(), 1.0f);
  EXPECT_FLOAT_EQ(settings->slideFrequency->value(), 0.5f);
  settings->slideIntensity->slideTo(0.25f);
  EXPECT_DOUBLE_EQ(observer->intensity(), 0.25);
  EXPECT_DOUBLE_EQ(observer->frequency(), 0.5);
  EXPECT_FALSE(app.navigation().isNavigationBarHidden());
  EXPECT_TRUE(app.window()->goBack());
  EXPECT_EQ(app.navigation().topViewController(), observer);
  EXPECT_TRUE(app.navigation().isNavigationBarHidden());
}

}  // namespace
