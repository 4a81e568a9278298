#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "observer/ReviewRequest.h"
#include "platform/system/Bundle.h"
#include "platform/system/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

namespace fs = std::filesystem;

constexpr double kDay = 82800;
constexpr const char* kStorePath =
    "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=";

// Each test has a resource folder of its own, whose information dictionary it writes.
class ReviewRequestTest : public testing_support::SimulatedTimeTest {
 protected:
  ReviewRequestTest()
      : resources_(fs::temp_directory_path() / ("review-request-" + std::to_string(::getpid()))) {
    fake->defaults = std::make_shared<platform::UserDefaults>(storage_);
    fake->openAddress = [this](const std::string& url) {
      opened.push_back(url);
      return false;  // nothing handles itms-apps here
    };
    writeInfo({{"CFBundleVersion", "0.1.0"}});
  }
  ~ReviewRequestTest() override {
    platform::Bundle::configure(platform::Bundle::defaultResourceDir(), "en");
    fs::remove_all(resources_);
  }
  // The app's own locales beside a test's Info.json: the prompt's texts are the English ones.
  void writeInfo(const std::map<std::string, std::string>& info) {
    fs::create_directories(resources_);
    if (!fs::exists(resources_ / "locales")) {
      fs::create_directory_symlink(fs::path(UMBRASCOPE_TEST_RESOURCES) / "locales",
                                   resources_ / "locales");
    }
    std::string json = "{";
    for (const auto& [key, value] : info) {
      json += (json.size() > 1 ? ", \"" : "\"") + key + "\": \"" + value + "\"";
    }
    std::ofstream(resources_ / "Info.json") << json << "}";
    platform::Bundle::configure(resources_, "en");
  }
  platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
  void answer(int index) {
    auto alert = fake->alertCenter().topAlert();
    ASSERT_TRUE(alert);
    alert->dismissWithButtonIndex(index);
  }

  fs::path resources_;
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
  auto alert = fake->alertCenter().topAlert();
  ReviewRequestShowAlert();
  EXPECT_EQ(fake->alertCenter().topAlert(), alert);
  alert->dismissWithButtonIndex(0);
  EXPECT_FALSE(fake->alertCenter().topAlert()) << "a second prompt was stacked";
  ReviewRequestShowAlert();
  alert = fake->alertCenter().topAlert();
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
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "itms-apps://itunes.apple.com" + std::string(kStorePath) + "0",
                        "https://itunes.apple.com" + std::string(kStorePath) + "0"}));
  EXPECT_EQ(defaults().stringForKey("ReviewRequestReviewedForVersion"), "0.1.0");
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

// Where "Yes, rate it!" leads: a review page named by the user defaults, then by the bundle;
// only without either, the store address from the settings, tried on the web as well.
struct PageCase {
  std::string name;
  std::map<std::string, std::string> userDefaults;
  std::map<std::string, std::string> info;
  std::vector<std::string> opened;
};

TEST_F(ReviewRequestTest, ReviewPageChoice) {
  const std::string store = kStorePath;
  const std::vector<PageCase> cases = {
      {"the user's page over the bundle's",
       {{"ReviewRequestPageURL", "https://mine.test/review"}},
       {{"ReviewRequestPageURL", "https://umbrascope.org/review"}},
       {"https://mine.test/review"}},
      {"the bundle's page over stored store settings",
       {{"ReviewRequestStoreHost", "store.test"}, {"ReviewRequestStoreId", "42"}},
       {{"ReviewRequestPageURL", "https://umbrascope.org/review"}},
       {"https://umbrascope.org/review"}},
      {"an empty page counts as none",
       {{"ReviewRequestPageURL", ""}},
       {{"ReviewRequestPageURL", ""}, {"ReviewRequestStoreId", "7"}},
       {"itms-apps://itunes.apple.com" + store + "7", "https://itunes.apple.com" + store + "7"}},
      {"no page: the stored store settings over the bundle's",
       {{"ReviewRequestStoreHost", "store.test"}, {"ReviewRequestStoreId", "42"}},
       {{"ReviewRequestStoreHost", "bundle.test"}, {"ReviewRequestStoreId", "7"}},
       {"itms-apps://store.test" + store + "42", "https://store.test" + store + "42"}},
      {"nothing: the default store",
       {},
       {},
       {"itms-apps://itunes.apple.com" + store + "0", "https://itunes.apple.com" + store + "0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake->defaults = std::make_shared<platform::UserDefaults>(
        std::make_shared<platform::MemoryDefaultsStorage>());
    for (const auto& [key, value] : c.userDefaults) defaults().setString(key, value);
    writeInfo(c.info);
    opened.clear();
    EXPECT_EQ(ReviewRequestStoreURL(), c.opened.front());
    ReviewRequestShowAlert();
    answer(1);
    EXPECT_EQ(opened, c.opened);
  }
}

}  // namespace
