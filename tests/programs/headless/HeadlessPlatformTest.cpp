/*
 * Exercises the headless platform's answers to sharing, saving, opening addresses, playing sound
 * and finding folders, and checks what they leave on disk. The fixture installs the platform, so
 * calls through ShareSheet, UrlOpener, AppEvents and ECDocuments reach it as they would from the
 * app. It gives the platform an event log on simulated time, and the tests read the events back
 * from that log's file. Sharing steps need runFor before their results are looked at.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>

#include "kr/graph/ECDocuments.h"
#include "platform/imaging/Image.h"
#include "platform/media/AudioPlayer.h"
#include "platform/sharing/ShareSheet.h"
#include "platform/sharing/UrlOpener.h"
#include "platform/system/AppEvents.h"
#include "platform/system/UserDefaults.h"
#include "platform/ui/Button.h"
#include "programs/headless/EventLog.h"
#include "programs/headless/HeadlessPlatform.h"
#include "sharing/SVShareViewController.h"
#include "support/SimulatedTime.h"

namespace {

namespace fs = std::filesystem;

class HeadlessPlatformTest : public testing_support::SimulatedTimeTest {
 protected:
  // The comma expression makes the folder before the log opens its file in it. Members are
  // initialised in the order they are declared, so out_ and losses_ must stay above events_. The
  // process id keeps test processes running side by side apart.
  HeadlessPlatformTest()
      : out_(fs::temp_directory_path() / ("headless-sharing-" + std::to_string(::getpid()))),
        events_((fs::create_directories(out_), out_ / "events.jsonl"), [this] { return now(); },
                losses_) {
    fs::create_directories(out_ / "pictures");
  }
  // Tests in one process use the same folder name, so each has to clear it away for the next. The
  // log still exists at this point; POSIX lets a file be removed while it is open.
  ~HeadlessPlatformTest() override { fs::remove_all(out_); }
  // Reads the file afresh on each call, so it sees just the events already written out, in file
  // order.
  std::vector<nlohmann::json> eventsNamed(const std::string& name) {
    std::vector<nlohmann::json> found;
    std::ifstream in(out_ / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto event = nlohmann::json::parse(line);
      if (event["event"] == name) found.push_back(event);
    }
    return found;
  }
  std::vector<nlohmann::json> shareEvents() { return eventsNamed("share"); }

  fs::path out_;
  headless::OutputLosses losses_;
  headless::EventLog events_;
  // Declared after the log and the losses it is given and before installed_, so installed_ is
  // destroyed first, then this pointer, then the log. The defaults are kept in memory, so a test
  // does not start with settings another one saved.
  std::shared_ptr<headless::HeadlessPlatform> platform_ =
      std::make_shared<headless::HeadlessPlatform>(
          headless::HeadlessPlatform::Setup{
              out_,
              out_ / "speech",
              std::make_shared<platform::UserDefaults>(
                  std::make_shared<platform::MemoryDefaultsStorage>()),
              {},
              {}},
          events_, losses_);
  platform::ScopedPlatform installed_{platform_};
};

// The scenario's pose stands in for the compass and the motion sensors, the chosen devices for
// the capture service.
TEST_F(HeadlessPlatformTest, HasTheSensorsAndTheCaptureServiceTheAppAsksFor) {
  EXPECT_TRUE(platform_->isHeadingAvailable());
  EXPECT_TRUE(platform_->isDeviceMotionAvailable());
  EXPECT_TRUE(platform_->isCaptureSessionAvailable());
}

TEST_F(HeadlessPlatformTest, SheetsAndPostsAreRecordedAndSavesLandInPictures) {
  auto screen = std::make_shared<SVShareViewController>();
  screen->imagePreviewCapture =
      std::make_shared<const platform::Image>(cv::Mat(36, 48, CV_8UC1, cv::Scalar(40)));
  screen->image = std::make_shared<const platform::Image>(
      cv::Mat(36, 48, CV_8UC4, cv::Scalar(90, 60, 30, 255)));
  // Called for its effect, before likeButton is used: that is a weak pointer, and the tap below
  // needs the control it points to.
  screen->view();
  platform::Button sender;

  // The tap brings up the sheet, the first event expected below. Simulated time runs after every
  // step, so one is dealt with before the next begins.
  screen->likeButton.lock()->tap();
  runFor(0.1);
  screen->eventShareTwitter(sender);
  runFor(0.1);
  screen->eventSave(sender);
  runFor(0.1);

  const auto recorded = shareEvents();
  // The save adds no share event; its result is the file in the pictures folder and the message
  // shown.
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0]["kind"], "sheet");
  EXPECT_EQ(recorded[0]["activities"].size(), 3u);
  // The image shared is noted as an object, without its content.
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
    // Reports the end to the sheet; the true passed here is what the completion handler is
    // expected to get.
    activityDidFinish(true);
  }
  bool performed = false;
};

TEST_F(HeadlessPlatformTest, AScenarioChoiceIsPerformedByTheNextSheetOnly) {
  auto activity = std::make_shared<NotingActivity>();
  std::vector<std::pair<std::optional<std::string>, bool>> finished;
  // The ASSERT_TRUE inside leaves only this lambda, not the test, so the checks on `finished`
  // after the calls are what catch a sheet that did not come up.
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
  // The choice is made before the sheet exists and is used up by it: the first show() performs the
  // activity, the second finds no choice and ends with no type and false.
  platform_->chooseNextShare("test.noting");
  show();
  EXPECT_TRUE(activity->performed);
  show();  // nobody chose this time: cancelled
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[0], (std::pair<std::optional<std::string>, bool>{"test.noting", true}));
  EXPECT_EQ(finished[1], (std::pair<std::optional<std::string>, bool>{std::nullopt, false}));
  platform_->chooseNextShare("test.unknown");
  show();
  // A chosen type the sheet does not offer is still recorded, marked as not ok.
  EXPECT_EQ(shareEvents().back()["ok"], false);
}

TEST_F(HeadlessPlatformTest, PicturesTakenAreNumberedOneByOneAndEventsNameTheirFiles) {
  // Four rows by six columns, which OpenCV gives as Size(6, 4), width first.
  const auto picture =
      std::make_shared<const platform::Image>(cv::Mat(4, 6, CV_8UC4, cv::Scalar(10, 20, 30, 255)));
  for (int i = 0; i < 3; ++i) platform::AppEvents::record("picture", {{"n", i}}, picture);
  platform::AppEvents::record("seen", {{"id", 1}});

  const auto pictures = eventsNamed("picture");
  ASSERT_EQ(pictures.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // File numbers start at 1 while "n" starts at 0, so the first picture is taken_0001.png. The
    // fixed "000" fits one-digit numbers only.
    const std::string file = "pictures/taken_000" + std::to_string(i + 1) + ".png";
    EXPECT_EQ(pictures[i]["file"], file);
    // IMREAD_UNCHANGED keeps the alpha channel; the default would give three channels, which the
    // Vec4b access below would misread.
    const cv::Mat bgra = cv::imread((out_ / file).string(), cv::IMREAD_UNCHANGED);
    ASSERT_EQ(bgra.size(), cv::Size(6, 4)) << file;
    // The image holds its pixels as RGBA and imread returns BGRA, so 10, 20, 30 must come back as
    // 30, 20, 10.
    EXPECT_EQ(bgra.at<cv::Vec4b>(0, 0), cv::Vec4b(30, 20, 10, 255)) << file << ": colours swapped";
  }
  // An event recorded without a picture has no "file" key at all, not an empty one.
  EXPECT_FALSE(eventsNamed("seen")[0].contains("file"));
}

TEST_F(HeadlessPlatformTest, AddressesBecomeEventsAndFaultsBreakWhatTheyName) {
  EXPECT_TRUE(platform::UrlOpener::openURL("https://example.org/a"));
  EXPECT_EQ(eventsNamed("url")[0]["url"], "https://example.org/a");

  std::string error;
  auto wav = std::make_shared<platform::WavData>();
  wav->sampleRate = 16000;
  wav->channels = 1;
  wav->bitsPerSample = 16;
  const std::shared_ptr<const platform::WavData> sound = wav;
  // The same sound is tried before and after the output is lost, so the refusal can only come from
  // the loss. The format is filled in but there are no samples, which is enough to make a player.
  EXPECT_TRUE(platform_->createAudioPlayer(sound, &error));
  platform_->loseAudioOutput();
  EXPECT_FALSE(platform_->createAudioPlayer(sound, &error));
  EXPECT_EQ(error, "no audio output device");

  // Checked before the move as well, to show that the move is what changes the answer. The folder
  // is asked for through ECDocuments, as the app does.
  EXPECT_NE(ECDocuments::directory(), out_ / "elsewhere");
  platform_->moveDocuments(out_ / "elsewhere");
  EXPECT_EQ(ECDocuments::directory(), out_ / "elsewhere");
  // Moving the documents leaves the scratch folder under the output folder.
  EXPECT_EQ(platform_->temporaryDirectory(), out_ / "tmp");
}

}  // namespace
