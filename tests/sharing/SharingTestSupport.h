/*
 * Supplies the fixture that lets sharing code run without dialogs, network or real accounts. The
 * SharingTest constructor writes a resource folder and hooks factories into the fake platform;
 * when the code under test asks for a sheet or composer, the factory builds a double and keeps it
 * in a member for the test to inspect. The factories read members such as composerAvailable,
 * picturesOverride and openableScheme at the time of the call, so a test can change them midway,
 * but before the action that uses them. The destructor restores the resource configuration and
 * deletes the folder.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/imaging/Image.h"
#include "platform/sharing/AccountStore.h"
#include "platform/sharing/Composer.h"
#include "platform/sharing/FolderPhotoAlbum.h"
#include "platform/sharing/HttpClient.h"
#include "platform/sharing/ShareSheet.h"
#include "platform/sharing/UrlOpener.h"
#include "platform/system/Bundle.h"
#include "platform/system/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewSnapshot.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace sharing_test {

namespace fs = std::filesystem;

// A share sheet that shows nothing; the test chooses for the user.
class FakeShareSheet : public platform::ShareSheet {
 public:
  FakeShareSheet(platform::ActivityItems items,
                 std::vector<std::shared_ptr<platform::Activity>> activities)
      : ShareSheet(std::move(items), std::move(activities)) {}
  // The callback runs before present returns, so code that waits for the sheet to appear carries
  // on at once, without the clock moving.
  void present(bool, std::function<void()> presented) override {
    ++presentations;
    if (presented) presented();
  }
  int presentations = 0;
};

// A composer that posts nothing; the test ends it.
class FakeComposer : public platform::Composer {
 public:
  explicit FakeComposer(std::string service) : Composer(std::move(service)) {}
  void present(bool) override { ++presentations; }
  // Hands the result to the base class's finish, which lets a test end the post with whichever
  // outcome it needs.
  void complete(Result result) { finish(result); }
  int presentations = 0;
};

// Answers every request with a canned response and keeps what was sent.
class FakeHttpClient : public platform::HttpClient {
 public:
  platform::HttpResponse send(const platform::HttpRequest& request) override {
    sent.push_back(request);
    // The canned response is copied so that filling in the address of this request does not alter
    // what later requests get.
    auto answer = response;
    answer.url = request.url;
    return answer;
  }
  std::vector<platform::HttpRequest> sent;
  platform::HttpResponse response{200, "", "{\"ok\":true}", std::nullopt};
};

// Virtual time with every share service replaced by a test double, a resource folder of the
// test's own and an accounts file.
class SharingTest : public testing_support::SimulatedTimeTest {
 protected:
  // The process id keeps test programs that run at the same time apart. Tests within one process
  // share the path, so each relies on the destructor of the one before to leave nothing behind.
  SharingTest() : dir_(fs::temp_directory_path() / ("sharing-" + std::to_string(getpid()))) {
    // The folders must exist before setTexts runs, since opening a file for writing does not
    // create its parents.
    fs::create_directories(dir_ / "res" / "locales" / "en");
    setTexts({});
    fake->makeShareSheet = [this](const platform::ShareSheetRequest& request) {
      sheet = std::make_shared<FakeShareSheet>(request.items, request.applicationActivities);
      return sheet;
    };
    // Both return statements must have the same type for the lambda's result to be deduced, hence
    // the cast of the fake to the base pointer. When no composer is available, the member keeps
    // its earlier value.
    fake->makeComposer = [this](const std::string& service) {
      if (!composerAvailable) return std::shared_ptr<platform::Composer>();
      composer = std::make_shared<FakeComposer>(service);
      return std::static_pointer_cast<platform::Composer>(composer);
    };
    fake->drawView = [this](const platform::View& view) {
      // Only the address is kept, for comparison with the view a test expects. It is set before
      // the hook runs, so the hook can already use it.
      snapshotOf = &view;
      if (onSnapshot) onSnapshot(view);
      return std::make_shared<const platform::Image>(snapshotPixels());
    };
    // This is the real folder album, pointed at a folder of the test. The path is worked out each
    // time an album is made, so picturesOverride must be set before then.
    fake->makePhotoAlbum = [this] {
      return std::make_shared<platform::FolderPhotoAlbum>(picturesDir());
    };
    fake->openAddress = [this](const std::string& url) {
      openedURLs.push_back(url);
      // Searching backwards from position 0 can only match at the start, so this is a prefix test.
      // The address is recorded whether or not it counts as opened.
      return url.rfind(openableScheme, 0) == 0;
    };
    // Every client handed out is the same object, so its sent list gathers the requests of the
    // whole test.
    fake->makeHttpClient = [this] { return http; };
    // Only the path is set; the file does not exist until a test calls writeAccounts.
    fake->accounts = dir_ / "accounts.json";
  }
  ~SharingTest() override {
    // The configuration is static and outlives the fixture, so it must stop pointing at the folder
    // that is about to be deleted.
    platform::Bundle::configure(platform::Bundle::defaultResourceDir(), "en");
    fs::remove_all(dir_);
  }

  // The localised texts of the test's resources: a few defaults, replaced or extended by
  // `texts`.
  void setTexts(const std::map<std::string, std::string>& texts) {
    nlohmann::json info = {
        {"partage_initialText_DateFormat", "yyyy"},
        {"partage_initialText", "Ghost seen on %@"},
        {"partage_url", "https://umbrascope.example/"},
        {"share_camera", "Saved"},
        {"share_camera_fail", "Not saved"},
        {"share_other", "Shared"},
        {"share_other_fail", "Not shared"},
        {"share_copy", "Copied"},
        {"share_open_fail", "No viewer"},
        {"share_camera_not_authorized", "Pictures folder locked"},
        {"share_camera_fail_not_authorized", "Pictures folder locked, not saved"},
        {"share_attention", "Attention"},
        {"share_close", "Close"},
        {"share_camera_where", "Saved in %@"},
        {"share_like_fail", "Not followed on %@"},
        {"share_like_done", "Followed on %@"},
        {"share_no_account", "No %@ account"},
        {"alert_error", "Error"},
        {"alert_ok", "OK"},
        {"like_twitter_title", "Follow on Twitter"}};
    // The overrides are laid over the defaults above, not over an earlier call's texts: a key
    // replaced last time and not named now is back to its default.
    for (const auto& [key, value] : texts) info[key] = value;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the bundle is configured with it.
    std::ofstream(dir_ / "res" / "locales" / "en" / "InfoPlist.json") << info.dump();
    platform::Bundle::configure(dir_ / "res", "en");
  }

  // Writes the accounts file, private to the user unless `mode` says otherwise.
  void writeAccounts(const nlohmann::json& accounts, mode_t mode = 0600) {
    const auto file = dir_ / "accounts.json";
    // The stream is closed by the end of this statement, and the mode is then set explicitly, so
    // it depends neither on the umask nor on the mode of an existing file.
    std::ofstream(file) << accounts.dump();
    ::chmod(file.c_str(), mode);
  }

  fs::path picturesDir() const { return picturesOverride.value_or(dir_ / "pictures"); }

  // A snapshot of the whole screen whose pixels tell where they come from.
  static cv::Mat snapshotPixels() {
    cv::Mat pixels(568, 320, CV_8UC4);
    for (int y = 0; y < pixels.rows; ++y) {
      for (int x = 0; x < pixels.cols; ++x) {
        // The remainders stay below 256 and so fit a byte, and neighbouring pixels always differ.
        // The pixel at x 300, y 500 holds 49 and 18, for example.
        pixels.at<cv::Vec4b>(y, x) =
            cv::Vec4b(static_cast<uchar>(x % 251), static_cast<uchar>(y % 241), 7, 255);
      }
    }
    return pixels;
  }

  std::shared_ptr<platform::AlertView> topAlert() const { return fake->alertCenter().topAlert(); }

  testing_support::InstalledFakePlatform fake;
  fs::path dir_;
  std::shared_ptr<FakeShareSheet> sheet;
  std::shared_ptr<FakeComposer> composer;
  bool composerAvailable = true;
  const platform::View* snapshotOf = nullptr;
  std::function<void(const platform::View&)> onSnapshot;
  std::optional<fs::path> picturesOverride;
  std::vector<std::string> openedURLs;
  std::string openableScheme = "https:";
  std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
  platform::LogCapture log;
};

}  // namespace sharing_test
