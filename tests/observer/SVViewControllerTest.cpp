/*
 * Puts the observer screen up on a fake platform, moves simulated time and checks what the screen
 * shows, logs and says. A test calls show(), advances the clock with runUntil (to a moment) or
 * runFor (by a span), and turns the device with lookAt. Results are then read from the screen's
 * own views, from logged events through eventsNamed, and from the spoken requests in speech.
 * Turning the device or changing a setting shows only after time has run, so a wait stands between
 * such a change and its check.
 */
#include <gtest/gtest.h>

#include "observer/ObserverFixture.h"
#include "platform/system/Log.h"

namespace {

using testing_support::ObserverTest;

// Seconds between two updates of the screen. A wait of kTick + 0.01 ends just past one update.
constexpr double kTick = 0.33;

class SVViewControllerTest : public ObserverTest {};

// Adds two bools, so the result is 0, 1 or 2. It counts arrows and does not tell left from right.
int visibleArrows(const SVViewController& screen) {
  return !screen.imgLeftArrow->isHidden() + !screen.imgRightArrow->isHidden();
}

TEST_F(SVViewControllerTest, NoGhostUntilBothSensorsDeliverThenTheFirstIsAnnouncedFourSecondsOn) {
  // Set before show(), so the screen starts without a heading and spends its first 30 seconds that
  // way.
  fake->headingAvailable = false;
  show();
  runUntil(30);
  EXPECT_TRUE(eventsNamed("ghost_born").empty());
  EXPECT_TRUE(speech.empty());

  fake->headingAvailable = true;
  runUntil(40);
  const auto born = eventsNamed("ghost_born");
  ASSERT_EQ(born.size(), 1u);
  // The four seconds run from the heading's return at 30, not from show(). That makes 34.0 the
  // earliest birth, and two ticks of slack (0.66) make 34.66 the latest accepted.
  EXPECT_GE(born[0].t, 34.0);
  EXPECT_LE(born[0].t, 34.0 + 2 * kTick);
  ASSERT_FALSE(speech.empty());
  const auto& announcement = speech.front();
  EXPECT_EQ(announcement.text, "Ghost. signal. acquired.");
  EXPECT_EQ(announcement.voice, "cmu_us_awb");
  EXPECT_FLOAT_EQ(announcement.pitch, 70.0f);
  EXPECT_FLOAT_EQ(announcement.variance, 20.0f);
  EXPECT_FLOAT_EQ(announcement.speed, 0.8f);
  const double frequency = born[0].fields["frequency"].get<double>();
  EXPECT_GE(frequency, 0.0);
  EXPECT_LE(frequency, 0.5);
  // Its radar dot sits on the screen.
  auto ghost = livingGhost();
  // A ghost's dot can be null, as it is after a death, so it is checked before superview() is
  // called on it.
  ASSERT_TRUE(ghost && ghost->imgPoint());
  EXPECT_EQ(ghost->imgPoint()->superview(), observer->view().get());
}

TEST_F(SVViewControllerTest, AGhostTurnedIntoViewIsDrawnSeenAndNamedTurnedAwayAnArrowShows) {
  show();
  runUntil(5);
  auto ghost = livingGhost();
  ASSERT_TRUE(ghost);
  // Facing exactly away gives a picture without the ghost, kept in wall as the reference for the
  // brightness check below.
  lookAt(ghost->angle() + std::numbers::pi);
  // 2.1 seconds cover six whole ticks (6 × 0.33 = 1.98).
  runFor(2.1);
  EXPECT_EQ(observer->ghostInfo(), nullptr);
  auto wall = observer->imgView->coreImage();
  ASSERT_TRUE(wall);

  lookAt(ghost->angle());
  runFor(2.1);
  ASSERT_EQ(observer->ghostInfo(), ghost);
  EXPECT_FALSE(observer->imgGInfoBG->isHidden());
  EXPECT_FALSE(observer->lblGInfo1->isHidden());
  EXPECT_EQ(observer->lblGInfo1->text(), ghost->getLocalizedType());
  // Only the digits of the age are searched for, so the words around them are free to change.
  EXPECT_NE(observer->lblGInfo2->text()->find(std::to_string(ghost->age())), std::string::npos);
  EXPECT_EQ(visibleArrows(*observer), 0);
  // Grey everywhere (one channel) and brighter where the ghost stands, at the centre.
  auto seen = observer->imgView->coreImage();
  ASSERT_TRUE(seen);
  // at<uchar> below reads one byte per pixel, which is the right pixel only in a one-channel
  // picture.
  ASSERT_TRUE(seen->isGray());
  const cv::Mat& now = seen->pixels();
  const cv::Mat& before = wall->pixels();
  // Rows count downwards, so a positive y of the ghost samples above the middle: with 480 rows and
  // y = 30 the row is 240 - 30 = 210.
  const cv::Point centre(now.cols / 2, now.rows / 2 - static_cast<int>(ghost->currentPos().y));
  // The ghost must add more than 20 grey levels here, while the corner pixel stays exactly equal.
  // Together they rule out a picture that merely became brighter as a whole.
  EXPECT_GT(now.at<uchar>(centre), before.at<uchar>(centre) + 20);
  EXPECT_EQ(now.at<uchar>(5, 5), before.at<uchar>(5, 5));

  // Turned a quarter away: the panel hides and one arrow says which way to turn.
  lookAt(ghost->angle() + std::numbers::pi / 2);
  runFor(2.1);
  EXPECT_EQ(observer->ghostInfo(), nullptr);
  EXPECT_TRUE(observer->imgGInfoBG->isHidden());
  EXPECT_TRUE(observer->lblGInfo3->isHidden());
  EXPECT_EQ(visibleArrows(*observer), 1);
  lookAt(ghost->angle() - std::numbers::pi / 2);
  runFor(2.1);
  EXPECT_EQ(visibleArrows(*observer), 1);
}

TEST_F(SVViewControllerTest, NothingRunsWhileCoveredAndADeathIsAnnouncedOnReturn) {
  show();
  runUntil(5);
  auto ghost = livingGhost();
  ASSERT_TRUE(ghost);
  // Due three seconds from now, well inside the 20 seconds the screen spends covered, so the death
  // is overdue when the screen returns.
  ghost->setDeathDate(now() + 3);
  const auto pictureBefore = observer->imgView->coreImage();
  // auto makes a copy of the frame, so barFrame keeps the old values even if the bar moves.
  const auto barFrame = observer->imgEMF3->frame();
  navigation->pushViewController(storyboard.instantiate("other"), false);
  // Counted after the push, so speech caused by the push itself would not disturb the comparison.
  const auto spokenBefore = speech.size();
  runFor(20);
  EXPECT_EQ(speech.size(), spokenBefore);
  EXPECT_TRUE(eventsNamed("ghost_died").empty());
  EXPECT_EQ(observer->imgView->coreImage(), pictureBefore);
  EXPECT_EQ(observer->imgEMF3->frame(), barFrame);
  EXPECT_FALSE(observer->isDisplayed());

  navigation->popViewController(false);
  // One tick after the return is enough for the overdue death to be logged, spoken and cleared
  // from the radar.
  runFor(kTick + 0.01);
  ASSERT_EQ(eventsNamed("ghost_died").size(), 1u);
  EXPECT_EQ(speech.back().text, "Signal. lost.");
  EXPECT_FLOAT_EQ(speech.back().speed, 0.8f);
  EXPECT_EQ(ghost->imgPoint(), nullptr);
  EXPECT_TRUE(observer->isDisplayed());
}

TEST_F(SVViewControllerTest, TwoTapsBeforeTheNextFrameGiveOnePictureForTheShareScreen) {
  show();
  runUntil(5);
  auto ghost = livingGhost();
  ASSERT_TRUE(ghost);
  lookAt(ghost->angle());
  runFor(2.1);
  ASSERT_EQ(observer->ghostInfo(), ghost);
  // No time runs between the taps, so both fall on the same pending request. takePicture() reports
  // that request as true until the picture is made, then false.
  observer->butCamera->tap();
  observer->butCamera->tap();
  EXPECT_TRUE(observer->takePicture());
  runFor(1.1);
  EXPECT_EQ(eventsNamed("picture").size(), 1u);
  EXPECT_FALSE(observer->takePicture());
  // The cast gives null for any other screen, so the assertion also proves that the share screen
  // came up by itself.
  auto share = std::dynamic_pointer_cast<SVShareViewController>(navigation->topViewController());
  ASSERT_TRUE(share);
  // The bare composite is what the picture view showed; the shared image has the overlay.
  EXPECT_EQ(share->imagePreviewCapture, observer->imgView->coreImage());
  ASSERT_TRUE(share->image);
  EXPECT_EQ(share->image->pixels().size(), share->imagePreviewCapture->pixels().size());
  // cv::norm needs two arrays of the same size and type, hence both images are rendered as RGBA
  // over their own extent. Any differing pixel makes the norm positive.
  EXPECT_GT(cv::norm(share->image->toRGBA(share->image->extent()),
                     share->imagePreviewCapture->toRGBA(share->imagePreviewCapture->extent())),
            0);
  EXPECT_EQ(share->ghost, ghost);
  // The observer is covered now: no further frame and no further picture.
  runFor(3);
  EXPECT_EQ(eventsNamed("picture").size(), 1u);
}

TEST_F(SVViewControllerTest, InstrumentsMoveAndZeroIntensityHidesTheBars) {
  show();
  runUntil(kTick + 0.01);
  EXPECT_TRUE(observer->imgAiguille->animationForKey("Spin"));
  EXPECT_TRUE(observer->imgRadar->animationForKey("Spin"));
  EXPECT_TRUE(observer->imgAutoAdjust->animationForKey("transform"));
  for (const auto* bar : {&observer->imgEMF1, &observer->imgEMF6}) {
    const auto& frame = (*bar)->frame();
    if (!(*bar)->isHidden()) {
      // The bars' common foot is at 568 - 21 = 547. As y grows downwards, a bar 67 points high has
      // its top at 480.
      EXPECT_EQ(frame.y() + frame.height(), 568 - 21);
    }
  }
  // The new intensity reaches the bars with the next tick, not within the call.
  observer->setIntensity(0);
  runFor(kTick);
  for (const auto* bar : {&observer->imgEMF1, &observer->imgEMF2, &observer->imgEMF3,
                          &observer->imgEMF4, &observer->imgEMF5, &observer->imgEMF6}) {
    EXPECT_TRUE((*bar)->isHidden());
  }
}

// At the slider's highest intensity the bars still stand in the console, on the same foot, for
// a minute of ticks; at the default they reach their full 67 points.
TEST_F(SVViewControllerTest, EmfBarsStayInTheConsoleAtAnyIntensity) {
  const auto console = [this] { return observer->view()->findByName("console")->frame(); };
  show();
  for (const double intensity : {1.0, 2.0}) {
    observer->setIntensity(intensity);
    float tallest = 0;
    // 180 ticks of 0.33 seconds are 59.4 seconds.
    for (int tick = 0; tick < 180; ++tick) {
      runFor(kTick);
      for (const auto* bar : {&observer->imgEMF1, &observer->imgEMF2, &observer->imgEMF3,
                              &observer->imgEMF4, &observer->imgEMF5, &observer->imgEMF6}) {
        // A hidden bar's frame is not held to the limits.
        if ((*bar)->isHidden()) continue;
        const auto& frame = (*bar)->frame();
        tallest = std::max(tallest, frame.height());
        EXPECT_GT(frame.y(), console().y()) << "intensity " << intensity;
        EXPECT_EQ(frame.y() + frame.height(), 568 - 21);
      }
    }
    // Without a lower bound, bars that never rise would pass the checks above. A bar of 100 points
    // has its top at 547 - 100 = 447, which must still lie below the console's upper edge.
    EXPECT_GE(tallest, intensity == 1.0 ? 60.0f : 100.0f) << "intensity " << intensity;
  }
}

// Ten virtual minutes of someone who always turns towards the living ghost.
class GhostVoiceTest : public ObserverTest {};

TEST_F(GhostVoiceTest,
       WordsComeOnlyFromASeenGhostAtLeastFifteenSecondsApartNeverTheSameCategoryTwice) {
  // Created before show(), so the captured text starts before the first word.
  platform::LogCapture log;
  // Fires more often than the screen ticks (0.2 against 0.33 seconds), so a newborn ghost is faced
  // almost at once.
  auto follow = platform::Timer::scheduled(0.2, true, [this] {
    if (auto ghost = livingGhost()) lookAt(ghost->angle());
  });
  show();
  runUntil(600);
  follow->invalidate();

  const auto words = eventsNamed("word");
  // Keeps the loop below from passing on an empty or tiny list. With 15 seconds between words, 600
  // seconds have room for about 40.
  ASSERT_GE(words.size(), 8u);
  const auto seen = eventsNamed("seen");
  std::string expectedStdout;
  // Friendly and Special count as one category, so a word from one straight after a word from the
  // other fails.
  auto category = [](const std::string& table) {
    return table == "Friendly" ? std::string("Special") : table;
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto& w = words[i];
    // The ghost that speaks is the one seen at that moment.
    nlohmann::json seenId = nullptr;
    // The last sighting not later than the word wins, which relies on events being in time order.
    // A word before any sighting would compare null with the ghost's id and fail.
    for (const auto& s : seen) {
      if (s.t <= w.t) seenId = s.fields["id"];
    }
    EXPECT_EQ(seenId, w.fields["ghost"]) << "word " << i << " at " << w.t;
    if (i > 0) {
      EXPECT_GE(w.t - words[i - 1].t, 15.0);
      EXPECT_NE(category(w.fields["table"]), category(words[i - 1].fields["table"]));
    }
    expectedStdout += "index : " + w.fields["index"].get<std::string>() + "\n";
    expectedStdout += "said : " + w.fields["word"].get<std::string>() +
                      " written : " + w.fields["written"].get<std::string>() + "\n";
  }
  // An exact match: two lines per word, in order, and anything else printed to stdout during the
  // run fails the test.
  EXPECT_EQ(log.stdoutText(), expectedStdout);
  // Every word was spoken with the ghost voice settings.
  std::size_t spokenWords = 0;
  for (const auto& r : speech) {
    // The speed tells the ghost's words from the announcements, which are spoken at 0.8.
    if (r.speed == 8.0f) {
      ++spokenWords;
      EXPECT_EQ(r.voice, "cmu_us_awb");
      EXPECT_EQ(r.pitch, 0.0f);
      EXPECT_EQ(r.variance, 0.0f);
    }
  }
  EXPECT_EQ(spokenWords, words.size());
}

}  // namespace
