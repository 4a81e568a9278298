#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "observer/ReviewRequest.h"
#include "platform/system/Bundle.h"
#include "platform/system/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

constexpr double kDay = 82800;

class ReviewRequestTest : public testing_support::SimulatedTimeTest {
 protected:
  ReviewRequestTest() {
    fake->defaults = std::make_shared<platform::UserDefaults>(storage_);
    fake->openAddress = [this](const std::string& url) {
      opened.push_back(url);
      return false;  // nothing handles itms-apps here
    };
  }
  ~ReviewRequestTest() override {
    while (auto alert = platform::AlertCenter::shared().topAlert()) {
      platform::AlertCenter::shared().remove(*alert);
    }
  }
  platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
  void answer(int index) {
    auto alert = platform::AlertCenter::shared().topAlert();
    ASSERT_TRUE(alert);
    alert->dismissWithButtonIndex(index);
  }

  testing_support::InstalledFakePlatform fake;
  std::shared_ptr<platform::MemoryDefaultsStorage> storage_ =
      std::make_shared<platform::MemoryDefaultsStorage>();
  std::vector<std::string> opened;
};

TEST_F(ReviewRequestTest, TimelineOfCountedRunsAndTheThreeButtons) {
  // First run ever: a next-ask time a day ahead, nothing counted.
  EXPECT_FALSE(ReviewRequestCountSession());
  EXPECT_DOUBLE_EQ(defaults().doubleForKey("ReviewRequestNextTimeToAsk"), now() + kDay);
  EXPECT_FALSE(defaults().hasKey("ReviewRequestSessionCountSinceLastAsked"));
  // Runs before that time count nothing.
  runUntil(kDay - 1);
  EXPECT_FALSE(ReviewRequestCountSession());
  EXPECT_EQ(defaults().integerForKey("ReviewRequestSessionCountSinceLastAsked"), 0);
  // From then on, counts 0, 1 and 2 answer NO and count 3 answers YES.
  runUntil(kDay);
  EXPECT_FALSE(ReviewRequestCountSession());
  EXPECT_FALSE(ReviewRequestCountSession());
  EXPECT_FALSE(ReviewRequestCountSession());
  EXPECT_TRUE(ReviewRequestCountSession());
  EXPECT_EQ(defaults().integerForKey("ReviewRequestSessionCountSinceLastAsked"), 4);

  // "Remind me later": a day more, the count starts again. Asking again while the prompt
  // waits for its answer shows no second one.
  ReviewRequestShowAlert();
  auto alert = platform::AlertCenter::shared().topAlert();
  ReviewRequestShowAlert();
  EXPECT_EQ(platform::AlertCenter::shared().topAlert(), alert);
  alert->dismissWithButtonIndex(0);
  EXPECT_FALSE(platform::AlertCenter::shared().topAlert()) << "a second prompt was stacked";
  ReviewRequestShowAlert();
  alert = platform::AlertCenter::shared().topAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Enjoying Umbrascope?");
  EXPECT_EQ(alert->buttonTitles(),
            (std::vector<std::string>{"Remind me later", "Yes, rate it!", "Don't ask again"}));
  answer(0);
  EXPECT_DOUBLE_EQ(defaults().doubleForKey("ReviewRequestNextTimeToAsk"), now() + kDay);
  EXPECT_EQ(defaults().integerForKey("ReviewRequestSessionCountSinceLastAsked"), 0);
  EXPECT_FALSE(ReviewRequestShouldAsk());

  // "Yes, rate it!": no more prompts for this version; the store page is opened (on the web
  // when nothing takes the store's own scheme).
  runUntil(2 * kDay + 1);
  EXPECT_TRUE(ReviewRequestShouldAsk());
  ReviewRequestShowAlert();
  answer(1);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].rfind("itms-apps://", 0), 0u);
  EXPECT_NE(
      opened[0].find("/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id="),
      std::string::npos);
  EXPECT_EQ(opened[1].rfind("https://", 0), 0u);
  EXPECT_FALSE(ReviewRequestShouldAsk());
  // A new version is counted again, from 0, without a new waiting time.
  defaults().setString("ReviewRequestReviewedForVersion", "an older version");
  EXPECT_TRUE(ReviewRequestShouldAsk());

  // "Don't ask again": for good, even within the same run.
  ReviewRequestShowAlert();
  answer(2);
  EXPECT_TRUE(defaults().boolForKey("ReviewRequestDontAsk"));
  EXPECT_FALSE(ReviewRequestShouldAsk());
  EXPECT_FALSE(ReviewRequestCountSession());
}

}  // namespace
