#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/SVApplication.h"
#include "platform/system/Bundle.h"
#include "platform/system/Log.h"
#include "splash/SVInitViewController.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

namespace fs = std::filesystem;

class SplashTest : public testing_support::SimulatedTimeTest {
 protected:
  // The process id keeps test programs running at once out of each other's folders. The app member
  // is built before this body configures the bundle, so launching is left to the tests.
  SplashTest() : resources_(fs::temp_directory_path() / ("splash-" + std::to_string(getpid()))) {
    fs::create_directories(resources_ / "sounds");
    std::ofstream(resources_ / "sounds" / "melodie fantomatique.mp3") << "ID3 melody";
    platform::Bundle::configure(resources_, "en");
  }
  ~SplashTest() override {
    platform::Bundle::configure(platform::Bundle::defaultResourceDir(), "en");
    fs::remove_all(resources_);
  }
  SVInitViewController& splash() {
    // The cast is unchecked and front() needs a non-empty stack, so call this only after launch().
    return static_cast<SVInitViewController&>(*app.navigation().viewControllers().front());
  }
  // Clock time of the n-th progress tick.
  static double tick(int n) { return n * static_cast<double>(0.05f); }

  fs::path resources_;
  testing_support::InstalledFakePlatform fake;
  SVApplication app;
};

TEST_F(SplashTest, LabelsAppearOnTicks51_75And108ThenTheObserverIsPushed) {
  // Negative means not pushed yet.
  double pushedAt = -1;
  app.navigation().setObserver([&](const platform::ViewController& screen, bool pushed) {
    if (pushed && screen.screenName() == "observer") pushedAt = now();
  });
  app.launch();
  struct Step {
    int tick;
    std::shared_ptr<platform::Label> SVInitViewController::*label;
  };
  for (const Step step :
       {Step{51, &SVInitViewController::lbl1}, Step{75, &SVInitViewController::lbl2},
        Step{108, &SVInitViewController::lbl3}}) {
    // The extra nanosecond puts the clock just past a tick. For tick 51, the label must be hidden
    // at about 2.50 s and visible at about 2.55 s.
    runUntil(tick(step.tick - 1) + 1e-9);
    EXPECT_TRUE((splash().*step.label)->isHidden()) << "tick " << step.tick - 1;
    runUntil(tick(step.tick) + 1e-9);
    EXPECT_FALSE((splash().*step.label)->isHidden()) << "tick " << step.tick;
  }
  EXPECT_FALSE(splash()._timer->isValid());
  EXPECT_FLOAT_EQ(splash().progressTot->progress(), 1.0f);
  EXPECT_LT(pushedAt, 0);
  runUntil(10);
  // The push comes one second after the last tick: 108 * 0.05 + 1 = 6.4 s.
  EXPECT_DOUBLE_EQ(pushedAt, tick(108) + 1.0);
  EXPECT_NEAR(pushedAt, 6.4, 0.001);
  // The splash screen stays at the root, its melody looping softly.
  EXPECT_EQ(app.navigation().viewControllers().size(), 2u);
  ASSERT_TRUE(splash().player);
  EXPECT_TRUE(splash().player->isPlaying());
  EXPECT_EQ(splash().player->numberOfLoops(), -1);
  EXPECT_FLOAT_EQ(splash().player->volume(), 0.05f);
}

TEST_F(SplashTest, BarsFillOneAfterTheOther) {
  app.launch();
  // Tick 50 is one short of the first label, so the first bar is not yet full and the second has
  // not begun.
  runUntil(tick(50) + 1e-9);
  EXPECT_LT(splash().progress1->progress(), 1.0f);
  EXPECT_EQ(splash().progress2->progress(), 0.0f);
  runUntil(tick(74) + 1e-9);
  EXPECT_EQ(splash().progress3->progress(), 0.0f);
  splash().stop();
  EXPECT_FALSE(splash().player->isPlaying());
  splash().play();
  EXPECT_TRUE(splash().player->isPlaying());
}

TEST_F(SplashTest, MissingMelodyIsLoggedAndTheSplashRunsSilently) {
  // The file must go before the second app launches; the fixture's own app is never launched here.
  fs::remove(resources_ / "sounds" / "melodie fantomatique.mp3");
  platform::LogCapture log;
  SVApplication silent;
  silent.launch();
  runUntil(8);
  EXPECT_TRUE(log.containsSystemLine("ERROR, alpha capter connection faild"));
  EXPECT_EQ(silent.navigation().viewControllers().size(), 2u);
}

}  // namespace
