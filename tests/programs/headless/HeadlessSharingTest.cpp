/*
 * Drives the share screen and the share sheet with headless sharing installed, then checks the
 * events logged and the picture saved. The fixture sends application events through a recorder
 * into an EventLog stamped with simulated time, and the tests read them back from events.jsonl.
 * Each request is followed by runFor, which lets simulated time pass before the outcome is
 * checked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "backends/devices/RecordingShareSheet.h"
#include "platform/imaging/Image.h"
#include "platform/sharing/ShareSheet.h"
#include "platform/system/AppEvents.h"
#include "platform/ui/Button.h"
#include "programs/headless/EventLog.h"
#include "programs/headless/HeadlessSharing.h"
#include "sharing/SVShareViewController.h"
#include "support/SimulatedTime.h"

namespace {

namespace fs = std::filesystem;

// Both the sharing installation and the event recorder outlive a single object, so the constructor
// sets them and the destructor takes them back. The recorder's lambda holds this fixture's address
// and must be unset before events_ is destroyed.
class HeadlessSharingTest : public testing_support::SimulatedTimeTest {
 protected:
  // The comma expression creates the folder before the log is given its path inside it.
  HeadlessSharingTest()
      : out_(fs::temp_directory_path() / ("headless-sharing-" + std::to_string(::getpid()))),
        events_((fs::create_directories(out_), out_ / "events.jsonl"), [this] { return now(); }) {
    headless::HeadlessSharing::install(out_);
    platform::AppEvents::setRecorder(
        [this](const std::string& event, const nlohmann::json& fields,
               const std::shared_ptr<const platform::Image>&) { events_.write(event, fields); });
  }
  ~HeadlessSharingTest() override {
    platform::AppEvents::setRecorder(nullptr);
    headless::HeadlessSharing::uninstall();
    fs::remove_all(out_);
  }
  // Reads the file while events_ is still open, so an event counts only once its line has reached
  // the disk.
  std::vector<nlohmann::json> shareEvents() {
    std::vector<nlohmann::json> found;
    std::ifstream in(out_ / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto event = nlohmann::json::parse(line);
      if (event["event"] == "share") found.push_back(event);
    }
    return found;
  }

  // Must stay declared before events_: members are initialised in this order, and the initialiser
  // of events_ uses out_.
  fs::path out_;
  headless::EventLog events_;
};

TEST_F(HeadlessSharingTest, SheetsAndPostsAreRecordedAndSavesLandInPictures) {
  auto screen = std::make_shared<SVShareViewController>();
  // cv::Mat takes rows first, so both pictures are 48 wide and 36 high; the preview has one
  // channel and the full image four.
  screen->imagePreviewCapture =
      std::make_shared<const platform::Image>(cv::Mat(36, 48, CV_8UC1, cv::Scalar(40)));
  screen->image = std::make_shared<const platform::Image>(
      cv::Mat(36, 48, CV_8UC4, cv::Scalar(90, 60, 30, 255)));
  screen->view();
  platform::Button sender;

  // The first request goes through the button itself; the other two call the screen's handlers
  // directly.
  screen->likeButton.lock()->tap();
  runFor(0.1);
  screen->eventShareTwitter(sender);
  runFor(0.1);
  screen->eventSave(sender);
  runFor(0.1);

  const auto recorded = shareEvents();
  // Three requests but two events: saving writes no share event and shows itself by the picture
  // file and the visible label.
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0]["kind"], "sheet");
  EXPECT_EQ(recorded[0]["activities"].size(), 3u);
  EXPECT_EQ(recorded[0]["items"][0], nlohmann::json({{"object", true}}));
  EXPECT_EQ(recorded[1]["kind"], "post");
  EXPECT_EQ(recorded[1]["service"], "twitter");
  EXPECT_EQ(recorded[1]["images"], 1);
  EXPECT_TRUE(fs::exists(out_ / "pictures" / "Umbrascope_0001.png"));
  EXPECT_FALSE(screen->lblSave->isHidden());  // the save's message
}

}  // namespace

namespace {

// An activity that only notes that it was performed.
class NotingActivity : public platform::Activity {
 public:
  std::string activityType() const override { return "test.noting"; }
  std::string activityTitle() const override { return "Note"; }
  std::shared_ptr<const platform::Image> activityImage() const override { return nullptr; }
  bool canPerformWithActivityItems(const platform::ActivityItems&) const override { return true; }
  void performActivity() override {
    performed = true;
    // Reports success from within the call, so the activity is over when performActivity returns.
    activityDidFinish(true);
  }
  bool performed = false;
};

TEST_F(HeadlessSharingTest, AScenarioChoiceIsPerformedByTheNextSheetOnly) {
  auto activity = std::make_shared<NotingActivity>();
  std::vector<std::pair<std::optional<std::string>, bool>> finished;
  // Each call presents a new sheet offering the same activity. A failed ASSERT leaves only this
  // lambda, and the size check on finished below then stops the test.
  auto show = [&] {
    std::string error;
    auto sheet = platform::ShareSheet::create({}, {activity}, &error);
    ASSERT_TRUE(sheet) << error;
    sheet->setCompletionHandler([&](const std::optional<std::string>& type, bool completed) {
      finished.emplace_back(type, completed);
    });
    sheet->present(false, nullptr);
    runFor(0.1);
  };
  // The choice is made before the sheet exists and is used up by it: the second sheet finishes
  // with no type and false.
  devices::RecordingShareSheet::chooseNext("test.noting");
  show();
  EXPECT_TRUE(activity->performed);
  show();  // nobody chose this time: cancelled
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[0], (std::pair<std::optional<std::string>, bool>{"test.noting", true}));
  EXPECT_EQ(finished[1], (std::pair<std::optional<std::string>, bool>{std::nullopt, false}));
  // No activity on the sheet has this type, so the choice cannot be carried out and the log says
  // so with ok false.
  devices::RecordingShareSheet::chooseNext("test.unknown");
  show();
  EXPECT_EQ(shareEvents().back()["ok"], false);
}

}  // namespace
