/*
 * Starts the whole app on a fake platform, opens settings over the observer, and checks that
 * slider values reach the observer, survive into the next start and are brought into range when
 * loaded. openSettings leads each test there and returns null if a screen on the way is not the
 * expected one, so callers assert its result first. Stored values live in the fixture's fake
 * platform, which outlasts each SVApplication, so a second start in the same test can read what
 * the first one left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/SVApplication.h"
#include "observer/SVSettingsViewController.h"
#include "observer/SVViewController.h"
#include "platform/ui/Storyboard.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

class SettingsTest : public testing_support::SimulatedTimeTest {
 protected:
  // A start of the app up to its observer screen, whose settings screen is opened.
  std::shared_ptr<SVSettingsViewController> openSettings(SVApplication& app) {
    app.launch();
    // Relative to now(), because a test may start the app several times and the clock does not go
    // back between starts.
    runUntil(now() + 7);
    auto observer =
        std::dynamic_pointer_cast<SVViewController>(app.navigation().topViewController());
    if (!observer) return nullptr;
    observer->performSegue("cam2set");
    return std::dynamic_pointer_cast<SVSettingsViewController>(
        app.navigation().topViewController());
  }

  testing_support::InstalledFakePlatform fake;
};

TEST_F(SettingsTest, OpensWithTheObserversValuesAndWritesIntensityAtOnce) {
  SVApplication app;
  auto settings = openSettings(app);
  ASSERT_TRUE(settings);
  auto observer = settings->parent;
  ASSERT_TRUE(observer);
  EXPECT_FLOAT_EQ(settings->slideIntensity->value(), 1.0f);
  EXPECT_FLOAT_EQ(settings->slideFrequency->value(), 0.5f);
  // Sliders hold floats and the observer doubles. The values used here, such as 0.25 and 1.75, are
  // exact in both; 0.1f would fail EXPECT_DOUBLE_EQ after widening.
  settings->slideIntensity->slideTo(0.25f);
  EXPECT_DOUBLE_EQ(observer->intensity(), 0.25);
  EXPECT_DOUBLE_EQ(observer->frequency(), 0.5);
  EXPECT_FALSE(app.navigation().isNavigationBarHidden());
  EXPECT_TRUE(app.window()->goBack());
  EXPECT_EQ(app.navigation().topViewController(), observer);
  EXPECT_TRUE(app.navigation().isNavigationBarHidden());
}

TEST_F(SettingsTest, TheChosenValuesAreThoseOfTheNextStart) {
  {
    // The inner scope destroys the first app before the second starts, so the values must come
    // from the stored defaults.
    SVApplication app;
    auto settings = openSettings(app);
    ASSERT_TRUE(settings);
    settings->slideIntensity->slideTo(1.75f);
    settings->slideFrequency->slideTo(0.125f);
    EXPECT_DOUBLE_EQ(settings->parent->frequency(), 0.125);
  }
  SVApplication again;
  auto settings = openSettings(again);
  ASSERT_TRUE(settings);
  EXPECT_DOUBLE_EQ(settings->parent->intensity(), 1.75);
  EXPECT_DOUBLE_EQ(settings->parent->frequency(), 0.125);
  EXPECT_FLOAT_EQ(settings->slideIntensity->value(), 1.75f);
  EXPECT_FLOAT_EQ(settings->slideFrequency->value(), 0.125f);
}

// What a hand-edited settings file may hold: brought inside the sliders' ranges, or the
// default where it is no number.
TEST_F(SettingsTest, StoredValuesOutsideTheSlidersAreBroughtInside) {
  struct Case {
    std::function<void(platform::UserDefaults&)> store;
    double intensity;
  };
  // The sliders' range for intensity is 0 to 2: 1e300 comes down to 2 and -4 up to 0. The text
  // "nan" gives the default 1, whereas "loud" reads as 0. Integers and numeric text are accepted
  // as they are.
  const std::vector<Case> cases = {
      {[](auto& d) { d.setString("SVIntensity", "1e300"); }, 2.0},
      {[](auto& d) { d.setDouble("SVIntensity", -4.0); }, 0.0},
      {[](auto& d) { d.setString("SVIntensity", "nan"); }, 1.0},
      {[](auto& d) { d.setString("SVIntensity", "loud"); }, 0.0},
      {[](auto& d) { d.setInteger("SVIntensity", 1); }, 1.0},
      {[](auto& d) { d.setString("SVIntensity", "0.75"); }, 0.75},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same key, so nothing of the previous case is left when the app
    // starts.
    c.store(*fake->defaults);
    SVApplication app;
    auto settings = openSettings(app);
    ASSERT_TRUE(settings);
    EXPECT_DOUBLE_EQ(settings->parent->intensity(), c.intensity);
  }
}

}  // namespace
