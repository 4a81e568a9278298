/*
 * Runs the app from launch through the splash screen and the observer to the spiritism screen, on
 * virtual time. A microphone whose loudness is a function of time decides when the recording
 * stops; the analysis follows by itself. Tests check the stop times, the answer, the melody that
 * pauses meanwhile, and how long the screen lives. Opening the screen needs the observer on top,
 * so a test that opens it repeatedly must go back in between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SVApplication.h"
#include "observer/SVViewController.h"
#include "platform/capture/CaptureDevice.h"
#include "platform/exec/Random.h"
#include "platform/exec/Threads.h"
#include "speech/FliteTTS.h"
#include "spiritism/LoudnessMicrophone.h"
#include "spiritism/SVSpiritismViewController.h"
#include "splash/SVInitViewController.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

using testing_support::LoudnessMicrophone;

constexpr int kLoud = 8000;  // level 0.8

// The whole app on virtual time with a microphone of scripted loudness: the splash screen,
// the observer, and the spiritism screen opened from the observer's button.
class SVSpiritismSessionTest : public testing_support::SimulatedTimeTest {
 protected:
  SVSpiritismSessionTest() {
    // A fixed seed makes the walks, and so the YES or NO, the same on each run.
    platform::Random::seed(11);
    fake->onSpeech = [this](const speech::SpeechRequest& r) { spoken.push_back(r.text); };
  }

  // Presses the observer's spiritism button, the first time once the app has launched and the
  // observer shows. The new screen hears the given loudness.
  std::shared_ptr<SVSpiritismViewController> open(LoudnessMicrophone::Loudness loudness) {
    microphone = std::make_shared<LoudnessMicrophone>(std::move(loudness));
    // Replaced before the tap, so the new screen finds this microphone when it opens.
    fake->microphone = microphone;
    if (!observer) {
      app.launch();
      // An absolute virtual time, by which the splash screen has given way to the observer.
      runUntil(7);
      observer = std::dynamic_pointer_cast<SVViewController>(app.navigation().topViewController());
      if (!observer) return nullptr;
    }
    observer->butSpiritism->tap();
    return std::dynamic_pointer_cast<SVSpiritismViewController>(
        app.navigation().topViewController());
  }
  // The splash screen stays at the bottom of the navigation stack and owns the melody's player, so
  // the front controller can be cast to it whichever screen is on top.
  bool melodyPlaying() {
    auto& splash = static_cast<SVInitViewController&>(*app.navigation().viewControllers().front());
    return splash.player && splash.player->isPlaying();
  }
  std::vector<testing_support::FakePlatform::Event> named(const std::string& name) const {
    std::vector<testing_support::FakePlatform::Event> found;
    for (const auto& e : fake->events()) {
      if (e.name == name) found.push_back(e);
    }
    return found;
  }

  testing_support::InstalledFakePlatform fake;
  SVApplication app;
  std::shared_ptr<LoudnessMicrophone> microphone;
  std::shared_ptr<SVViewController> observer;
  std::vector<std::string> spoken;
};

// Loud between `from` and `to` seconds into the recording, with the given span, else silent.
LoudnessMicrophone::Loudness burst(double from, double to, int span = kLoud) {
  // The end is excluded, so burst(0, 0) is silent throughout. The values are captured by copy
  // because the function outlives this call.
  return [=](double t) { return t >= from && t < to ? span : 0; };
}

TEST_F(SVSpiritismSessionTest, TheRecordingStopsAfterASecondOfSilenceBetweenFourAndTenSeconds) {
  struct Case {
    const char* name;
    LoudnessMicrophone::Loudness loudness;
    double earliestStop;  // seconds after the press
    double latestStop;
    bool questionHeard;
  };
  // Seconds of sound in one buffer: 1024 / 44100, about 0.023.
  const double buffer = LoudnessMicrophone::kSamples / LoudnessMicrophone::kRate;
  // A recording lasts at least 4 s and at most 10 s, and in between ends after a second without
  // loud sound. A burst ending at 2.1 s has its silent second over by 3.1 s, so the minimum of 4 s
  // decides; one ending at 3.5 s moves the stop to about 4.5 s. Level 0.25 does not count as loud,
  // so that case stops like silence.
  const std::vector<Case> cases{
      {"silence", burst(0, 0), 4.0, 4.0, false},
      {"continuous loud sound", burst(0, 60), 10.0, 10.0, true},
      {"a loud burst 2 s in", burst(1.9, 2.1), 4.0, 4.0, true},
      // Ends a second after the last loud buffer, which reaches the screen a buffer later.
      {"a loud burst 3.5 s in", burst(3.4, 3.5), 4.5 - buffer, 4.5 + 2 * buffer, true},
      {"a burst of level 0.25 3.5 s in", burst(3.4, 3.5, 2500), 4.0, 4.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake->clearEvents();
    auto screen = open(c.loudness);
    ASSERT_TRUE(screen);
    const double pressed = now();
    ASSERT_TRUE(melodyPlaying());
    spoken.clear();
    screen->butRec->tap();
    EXPECT_TRUE(screen->isRecording());
    EXPECT_FALSE(melodyPlaying());
    EXPECT_TRUE(screen->butRec->isHighlighted());
    // Brackets the stop: still recording a microsecond before the earliest time, finished a
    // microsecond after the latest. For silence that is 3.999999 s and 4.000001 s.
    runFor(c.earliestStop - 1e-6);
    EXPECT_TRUE(screen->isRecording());
    runFor(c.latestStop - c.earliestStop + 2e-6);
    EXPECT_FALSE(screen->isRecording());
    EXPECT_TRUE(melodyPlaying());
    EXPECT_TRUE(screen->viewRecMask->isHidden());
    EXPECT_FALSE(screen->butRec->isHighlighted());
    // Long enough for the longest analysis: 10 s of sound is about 430 levels, or some 4.3 s at
    // 0.01 s a step.
    runFor(10);

    const auto recording = named("recording");
    ASSERT_EQ(recording.size(), 2u);
    EXPECT_EQ(recording[0].fields["state"], "start");
    EXPECT_EQ(recording[1].fields["state"], "stop");
    EXPECT_EQ(recording[1].fields["levels"], screen->levels().size());
    // Roughly one level per buffer of the recording.
    EXPECT_NEAR(static_cast<double>(screen->levels().size()), (recording[1].t - pressed) / buffer,
                2);
    const auto answer = named("answer");
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].fields["steps"], screen->levels().size() - 1);
    if (c.questionHeard) {
      const std::string text = answer[0].fields["text"];
      EXPECT_TRUE(text == "YES" || text == "NO") << text;
      EXPECT_EQ(answer[0].fields["percent"], *screen->lblPercent->text());
      EXPECT_EQ(spoken, std::vector<std::string>{text});
    } else {
      EXPECT_EQ(answer[0].fields["text"], "No question detected");
      EXPECT_EQ(answer[0].fields["percent"], nullptr);
      EXPECT_TRUE(spoken.empty());
    }
    // Returns to the observer, whose button the next case taps.
    EXPECT_TRUE(app.window()->goBack());
  }
}

TEST_F(SVSpiritismSessionTest,
       PressesWhileRecordingOrAnalysingChangeNothingAndTheMaskFollowsTheSound) {
  auto screen = open(burst(0, 60));
  const double pressed = now();
  screen->butRec->tap();
  runFor(2);
  // Level 0.8 leaves a fifth of the mask.
  EXPECT_NEAR(screen->viewRecMask->frame().height(), 0.2f * 88, 1e-3);
  EXPECT_FALSE(screen->viewRecMask->isHidden());
  // A second press at 2 s; had it restarted the recording, the stop would come later than the 10 s
  // checked below.
  screen->butRec->tap();
  // Half a second after the stop, the analysis of about 430 levels is still far from done, so the
  // next press falls in the middle of it.
  runUntil(pressed + 10.5);
  ASSERT_TRUE(screen->isAnalysingAnswer());
  const auto levels = screen->levels();
  screen->butRec->tap();
  EXPECT_FALSE(screen->isRecording());
  runFor(10);
  EXPECT_EQ(screen->levels(), levels);
  const auto recording = named("recording");
  ASSERT_EQ(recording.size(), 2u);
  EXPECT_NEAR(recording[1].t - pressed, 10.0, 1e-9);
  EXPECT_EQ(named("answer").size(), 1u);
}

TEST_F(SVSpiritismSessionTest, BackReturnsToTheObserverWhileTheRecordingRunsToItsEnd) {
  auto screen = open(burst(0, 0));
  EXPECT_FALSE(app.navigation().isNavigationBarHidden());
  EXPECT_EQ(screen->title(), "Spiritism");
  EXPECT_FALSE(screen->viewResult->isHidden());
  screen->butRec->tap();
  const double pressed = now();
  runFor(1);
  std::weak_ptr<SVSpiritismViewController> left = screen;
  // Drops the test's own reference, so from here on only the app can keep the screen alive.
  screen.reset();
  EXPECT_TRUE(app.window()->goBack());
  EXPECT_EQ(app.navigation().topViewController(), observer);
  EXPECT_TRUE(app.navigation().isNavigationBarHidden());
  // Six seconds in all since the press: 4 s of recording, then about 1.7 s for the roughly 170
  // steps of the analysis.
  runFor(5);
  const auto recording = named("recording");
  ASSERT_EQ(recording.size(), 2u);
  EXPECT_NEAR(recording[1].t - pressed, 4.0, 1e-9);
  EXPECT_EQ(named("answer").size(), 1u);
  EXPECT_TRUE(melodyPlaying());
  // Once its timers are done, nothing holds the screen any more.
  EXPECT_TRUE(left.expired());
}

TEST_F(SVSpiritismSessionTest, APressFromAnotherThreadRunsOnTheMainThreadBeforeTheCallerGoesOn) {
  auto screen = open(burst(0, 0));
  bool recordingSeen = false;
  // The block runs while runFor advances, before the locals it refers to go out of scope. Reading
  // isRecording directly after pressRec shows that the press had taken effect by the time the call
  // returned.
  platform::DispatchQueue::serial("elsewhere")->post([&] {
    screen->pressRec(*screen->butRec);
    recordingSeen = screen->isRecording();
  });
  runFor(0.001);
  EXPECT_TRUE(recordingSeen);
  // The recording and its analysis run to their end, which lets the screen go.
  runFor(60);
  EXPECT_FALSE(screen->isRecording());
  EXPECT_FALSE(screen->isAnalysingAnswer());
}

}  // namespace
