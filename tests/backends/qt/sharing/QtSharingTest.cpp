/*
 * Drives the Qt sharing back end against an HTTP server on the loopback interface and compares the
 * requests that arrive, the log and the dialogs' outcomes with fixed expectations. Fixture tests
 * run on a platform whose settings live in a temporary folder. pointAt stores a server's address
 * in the user defaults, so it has to run before the request starts. Tests that send through an
 * activity, a post or the composer start the step, call runFor and only then read what the server
 * received or the handler reported. Dialogs are found among the application's top-level widgets
 * and worked through the widgets themselves.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "backends/qt/QtPlatform.h"
#include "backends/qt/QtTestApplication.h"
#include "backends/qt/drawing/QtViewSnapshot.h"
#include "backends/qt/sharing/LoopbackHttpServer.h"
#include "backends/qt/sharing/QtComposer.h"
#include "backends/qt/sharing/QtHttpClient.h"
#include "backends/qt/sharing/QtShareSheet.h"
#include "backends/qt/sharing/QtUrlOpener.h"
#include "platform/imaging/Image.h"
#include "platform/sharing/AccountStore.h"
#include "platform/sharing/SocialNetwork.h"
#include "platform/sharing/SocialPost.h"
#include "platform/system/Bundle.h"
#include "platform/system/Log.h"
#include "platform/system/UserDefaults.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewSnapshot.h"
#include "sharing/SVFacebookLikeActivity.h"
#include "sharing/SVTwitterLikeActivity.h"
#include "support/SimulatedTime.h"
#include "support/TemporaryFolder.h"

namespace {

using testing_support::LoopbackHttpServer;

// Cut to 32 bits it would become 797237103, so the decimal digits expected in the request bodies
// show that the whole number is carried.
constexpr std::int64_t kBigTarget = 100086420135791;  // above 2^32
// The space and the apostrophe in the user name need percent-encoding in a URL, and the token is a
// text distinctive enough for expectNoToken to search the log for.
const platform::SocialAccount kAccount{"", "ann o'neil", "id-ann", {"SECRET-TOKEN"}};

class QtSharingTest : public testing_support::SimulatedTimeTest {
 protected:
  QtSharingTest() {
    // The Qt application and the folder have to exist before the platform that uses them is
    // installed.
    testing_support::ensureQtApplication();
    std::filesystem::create_directories(configDir_);
    installed_ = std::make_unique<platform::ScopedPlatform>(std::make_shared<qtbackend::QtPlatform>(
        qtbackend::QtPlatform::Options{configDir_, {"none", "none"}}));
  }
  ~QtSharingTest() override {
    // Dropped by hand because members are destroyed only after this body, by which time the folder
    // under the platform would already be gone.
    installed_.reset();
    std::filesystem::remove_all(configDir_);
  }
  static void pointAt(const LoopbackHttpServer& server, const char* network) {
    platform::UserDefaults::standard().setString(platform::SocialEndpoints::settingKey(network),
                                                 server.base());
  }
  // Performs `step` and answers how the activity finished (-1: not at all).
  int finishOf(platform::Activity& activity, const std::function<void()>& step) {
    // The activity holds on to the handler, which may outlive this call, so the handler shares
    // ownership of the result instead of referring to a local.
    auto result = std::make_shared<int>(-1);
    activity.setFinishHandler([result](bool completed) { *result = completed ? 1 : 0; });
    step();
    // Lets the work that the step queued run; a handler that has not been called by then leaves
    // -1.
    runFor(1);
    return *result;
  }
  // The user "bob" on Twitter, the only account.
  void giveTwitterAccount() const {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before its permissions are changed to 0600.
    std::ofstream(configDir_ / "accounts.json")
        << R"({"twitter": [{"username": "bob", "identifier": "1", "oauthToken": "t"}]})";
    std::filesystem::permissions(
        configDir_ / "accounts.json",
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  // Looks through the whole captured system log, so it belongs after the request has finished. The
  // token is expected in the request itself and must not show up here.
  void expectNoToken() const {
    for (const auto& line : log.systemLines())
      EXPECT_EQ(line.find("SECRET-TOKEN"), std::string::npos) << line;
  }

  // The process id keeps test programs running at the same time apart. Tests within one process
  // share this path, which is why the destructor empties it.
  const std::filesystem::path configDir_ =
      std::filesystem::temp_directory_path() / ("qt-sharing-" + std::to_string(::getpid()));
  std::unique_ptr<platform::ScopedPlatform> installed_;
  platform::LogCapture log;
};

TEST_F(QtSharingTest, FacebookFollowRequestReachesTheServerAndAnErrorStillFinishesTrue) {
  LoopbackHttpServer server(500, "{\"error\":\"down\"}");
  pointAt(server, platform::social::kFacebook);
  auto activity = SVFacebookLikeActivity::activityWithAppIdKey("key", kBigTarget);
  // The server answers 500 and the activity still reports completion: 1 means that the attempt
  // ended, not that the network accepted it.
  EXPECT_EQ(finishOf(*activity, [&] { activity->likeOnAccount(kAccount); }), 1);

  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  // The user name is one path segment: its space becomes %20 and its apostrophe %27.
  EXPECT_EQ(received[0].target, "/ann%20o%27neil/og.likes");
  EXPECT_EQ(received[0].headers.at("content-type"), "text/plain");
  // Here the token travels in the body, whereas the Twitter request carries it in the
  // authorization header.
  EXPECT_EQ(received[0].body, "access_token=SECRET-TOKEN&object=100086420135791");
  EXPECT_TRUE(log.containsSystemLine("result : {\"error\":\"down\"}"));
  expectNoToken();
}

TEST_F(QtSharingTest, TwitterFollowRequestIsASignedFormPost) {
  LoopbackHttpServer server(200, "{\"following\":true}");
  pointAt(server, platform::social::kTwitter);
  auto activity = SVTwitterLikeActivity::activityWithTarget(kBigTarget);
  EXPECT_EQ(finishOf(*activity, [&] { activity->likeOnAccount(kAccount); }), 1);

  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].target, "/1.1/friendships/create.json");
  EXPECT_EQ(received[0].headers.at("authorization"), "Bearer SECRET-TOKEN");
  EXPECT_EQ(received[0].headers.at("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(received[0].body, "user_id=100086420135791&follow=true");
  EXPECT_TRUE(log.containsSystemLine(server.base() + "/1.1/friendships/create.json (null)"));
  EXPECT_TRUE(log.containsSystemLine("{\"following\":true}"));
  expectNoToken();
}

TEST_F(QtSharingTest, PostCarriesTextLinksAndPictureSignedWithTheAccount) {
  LoopbackHttpServer server(200, "{}");
  pointAt(server, platform::social::kTwitter);
  auto picture = std::make_shared<const platform::Image>(cv::Mat(2, 3, CV_8UC1, cv::Scalar(9)));
  auto request = platform::SocialPost::request(platform::social::kTwitter, kAccount, "Boo & co",
                                               {"https://x.example/"}, {picture});
  // Three outcomes stay apart: 0 if the handler never ran, -1 if it ran without a response,
  // otherwise the HTTP status.
  int status = 0;
  request->performRequestWithHandler(
      [&status](const std::string&, const std::optional<platform::HttpResponse>& response,
                const std::optional<std::string>&) {
        status = response ? response->statusCode : -1;
      });
  runFor(1);
  EXPECT_EQ(status, 200);
  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].target, "/1.1/statuses/update_with_media.json");
  EXPECT_EQ(received[0].headers.at("authorization"), "Bearer SECRET-TOKEN");
  // rfind with position 0 can match only at the very start, so this is a prefix check and the rest
  // of the picture's data is not compared. The text and the link are joined by a space, and the
  // ampersand in "Boo & co" becomes %26 so that it does not read as the separator before the media
  // field.
  EXPECT_EQ(received[0].body.rfind(
                "status=Boo%20%26%20co%20https%3A%2F%2Fx.example%2F&media=iVBORw0KGgo", 0),
            0u)
      << received[0].body;
}

TEST_F(QtSharingTest, PlainHttpLeavesOnlyForLoopback) {
  qtbackend::QtHttpClient client;
  // A refused request comes back as status 0 with an error text, so callers have to look at the
  // error as well as the status.
  const auto response =
      client.send({"POST", "http://example.com/1.1/friendships/create.json", {}, "secret"});
  EXPECT_EQ(response.statusCode, 0);
  ASSERT_TRUE(response.error);
  EXPECT_NE(response.error->find("refused"), std::string::npos);
  EXPECT_TRUE(platform::HttpClient::isAllowedURL("https://api.twitter.com/x"));
  // This host merely begins with the loopback address; the whole host name has to be compared, as
  // a prefix match would let it through.
  EXPECT_FALSE(platform::HttpClient::isAllowedURL("http://127.0.0.1.evil.example/"));
}

TEST_F(QtSharingTest, SnapshotDrawsTheViewTreeOnePixelPerPoint) {
  platform::View root(platform::Rect(0, 0, 40, 30));
  auto red = std::make_shared<platform::View>(platform::Rect(10, 5, 10, 10));
  red->setBackgroundColor(platform::Color::rgb(1, 0, 0));
  root.addSubview(red);
  auto hidden = std::make_shared<platform::View>(platform::Rect(0, 20, 40, 10));
  hidden->setBackgroundColor(platform::Color::rgb(0, 0, 1));
  hidden->setHidden(true);
  root.addSubview(hidden);
  const auto snapshot = platform::ViewSnapshot::render(root, nullptr);
  ASSERT_TRUE(snapshot);
  ASSERT_EQ(snapshot->pixels().size(), cv::Size(40, 30));
  // Indices are row, then column: row 10, column 15 lies in the red view, which covers columns 10
  // to 19 and rows 5 to 14. Red comes first in the pixel, unlike OpenCV's usual blue-first order.
  EXPECT_EQ((snapshot->pixels().at<cv::Vec4b>(10, 15)), cv::Vec4b(255, 0, 0, 255));
  // Row 25, column 5 lies inside the hidden view, so a fully transparent pixel shows that hidden
  // views are skipped and that the root paints no background of its own.
  EXPECT_EQ((snapshot->pixels().at<cv::Vec4b>(25, 5)), cv::Vec4b(0, 0, 0, 0));
}

TEST_F(QtSharingTest, SheetOffersWhatFitsTheItemsAndCancellingReportsNothingChosen) {
  auto picture = std::make_shared<const platform::Image>(cv::Mat(4, 4, CV_8UC1, cv::Scalar(9)));
  auto sheet = std::make_shared<qtbackend::QtShareSheet>(
      platform::ActivityItems{picture, std::string("text")},
      std::vector<std::shared_ptr<platform::Activity>>{
          SVFacebookLikeActivity::activityWithAppIdKey("k", 1),
          SVTwitterLikeActivity::activityWithTarget(1)});
  sheet->setExcludedActivityTypes({platform::activity_type::kCopyToPasteboard});
  std::vector<std::string> types;
  for (const auto& choice : sheet->choices()) types.push_back(choice.type);
  // Both follow activities were handed in, but only the Facebook one is among the choices; copying
  // is missing because it was excluded above. The order is compared too.
  EXPECT_EQ(types, (std::vector<std::string>{platform::activity_type::kSaveToCameraRoll,
                                             platform::activity_type::kOpenInViewer,
                                             "net.umbrascope.app.likeOnFacebook"}));

  // The outer optional tells whether the handler ran at all, the inner one whether it was given an
  // activity type. In the same way completed starts as true, so that false can only come from the
  // handler.
  std::optional<std::optional<std::string>> reported;
  bool completed = true;
  sheet->present(false, [&] {
    // The handler is set inside the callback given to present, so that callback has to run before
    // the dialog is rejected below or nothing would be reported.
    sheet->setCompletionHandler([&](const std::optional<std::string>& type, bool done) {
      reported = type;
      completed = done;
    });
  });
  for (auto* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
      dialog->reject();
  }
  ASSERT_TRUE(reported);
  EXPECT_FALSE(*reported);
  EXPECT_FALSE(completed);
}

TEST_F(QtSharingTest, ComposersExistOnlyForNetworksWithAnAccount) {
  giveTwitterAccount();
  std::string error;
  EXPECT_TRUE(qtbackend::QtComposer::create(platform::social::kTwitter, &error));
  EXPECT_FALSE(qtbackend::QtComposer::create(platform::social::kFacebook, &error));
  // The account file lists Twitter alone, so this text comes from the Facebook attempt.
  EXPECT_EQ(error, "no facebook account");
}

// The composer's dialog on the screen, or nullptr.
QDialog* shownDialog() {
  for (auto* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

// Finds a button by its title in the current language, so the tests name locale keys rather than
// visible words. Gives nullptr if no button has that title.
QPushButton* buttonOf(QDialog& dialog, const std::string& titleKey) {
  const auto title = QString::fromStdString(platform::Bundle::main().localizedText(titleKey));
  for (auto* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == title) return button;
  }
  return nullptr;
}

// The user edits the text and posts; a refusal is said in the dialog, which waits for another
// try; the post the network accepts closes it as done. Cancelling tells cancelled.
TEST_F(QtSharingTest, TheComposerPostsTheEditedTextAndSaysWhyARefusalFailed) {
  giveTwitterAccount();
  // Collects the answers of both dialogs shown below, so their number and order are checked as
  // well.
  std::vector<platform::Composer::Result> results;
  const auto presented = [&] {
    // This handle ends with the lambda, yet the dialog stays up and its later answer still reaches
    // results.
    auto composer = qtbackend::QtComposer::create(platform::social::kTwitter, nullptr);
    composer->setInitialText("Boo");
    composer->addURL("https://x.example/");
    composer->setCompletionHandler(
        [&results](platform::Composer::Result result) { results.push_back(result); });
    composer->present(true);
    return shownDialog();
  };

  QDialog* dialog = presented();
  ASSERT_TRUE(dialog);
  auto* post = buttonOf(*dialog, "composer_post");
  auto* cancel = buttonOf(*dialog, "composer_cancel");
  ASSERT_TRUE(post && cancel);
  dialog->findChild<QPlainTextEdit*>()->setPlainText("Boo too");
  {
    LoopbackHttpServer refusing(503, "{}");
    pointAt(refusing, platform::social::kTwitter);
    post->click();
    // Checked before time moves on: the button is disabled by the click itself, so a second click
    // cannot send the post twice while the first is under way.
    EXPECT_FALSE(post->isEnabled());
    runFor(1);
    ASSERT_EQ(refusing.received().size(), 1u);
    // The link was never typed into the text field; it is appended to the edited text when the
    // post is sent.
    EXPECT_EQ(refusing.received()[0].body.rfind("status=Boo%20too%20https", 0), 0u);
  }
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(shownDialog(), dialog);
  EXPECT_TRUE(post->isEnabled() && cancel->isEnabled());
  // "Not posted: " and the network's reason.
  const std::string failed = platform::Bundle::main().localizedText("share_post_fail");
  // Compares only what precedes the "%@" placeholder, as the reason put in its place varies. With
  // "Not posted: %@", a visible label starting with "Not posted: " is enough.
  const auto saysWhy = [&] {
    for (auto* label : dialog->findChildren<QLabel*>()) {
      if (label->isVisible() &&
          label->text().toStdString().rfind(failed.substr(0, failed.find("%@")), 0) == 0)
        return true;
    }
    return false;
  };
  EXPECT_TRUE(saysWhy());
  {
    LoopbackHttpServer accepting(200, "{}");
    pointAt(accepting, platform::social::kTwitter);
    post->click();
    runFor(1);
    // This server is new, so its count covers the second try alone.
    EXPECT_EQ(accepting.received().size(), 1u);
  }
  EXPECT_EQ(results, std::vector{platform::Composer::Result::Done});
  EXPECT_FALSE(shownDialog());

  dialog = presented();
  ASSERT_TRUE(dialog);
  // The button is looked up again because post and cancel belong to the first dialog.
  buttonOf(*dialog, "composer_cancel")->click();
  EXPECT_EQ(results,
            (std::vector{platform::Composer::Result::Done, platform::Composer::Result::Cancelled}));
  EXPECT_FALSE(shownDialog());
}

TEST_F(QtSharingTest, ApplicationSchemesNobodyHandlesAreNotOpened) {
  EXPECT_FALSE(qtbackend::QtUrlOpener::openURL("umbrascope-nobody-handles-this://profile/1"));
  EXPECT_FALSE(qtbackend::QtUrlOpener::openURL("not a url"));
}

// Where no browser can start, xdg-open would still answer that it opened a web page. The
// environment is changed here, so no platform (whose sound threads read it) is made.
TEST(QtUrlOpenerTest, WebAddressesAreNotOpenedWithoutABrowser) {
  testing_support::ensureQtApplication();
  const testing_support::TemporaryFolder empty;
  // Nothing to run but xdg-open and no handler configured: a machine without a browser.
  std::error_code ec;
  // With the error code passed, a failure does not throw. The link can be made even where its
  // target does not exist.
  std::filesystem::create_symlink("/usr/bin/xdg-open", empty.path() / "xdg-open", ec);
  const std::vector<std::string> emptied = {"PATH", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                            "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const auto& name : emptied) {
    const char* value = std::getenv(name.c_str());
    // Copied into a string because the setenv that follows may invalidate the pointer getenv
    // returned.
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    ::setenv(name.c_str(), empty.path().c_str(), 1);
  }
  ::unsetenv("BROWSER");
  EXPECT_FALSE(qtbackend::QtUrlOpener::hasHandlerForScheme("https"));
  EXPECT_FALSE(qtbackend::QtUrlOpener::openURL("https://umbrascope.net/"));
  ::setenv("BROWSER", "a-browser-of-the-users", 1);
  // Setting BROWSER is enough for a handler to be reported, even though PATH holds no program of
  // that name.
  EXPECT_TRUE(qtbackend::QtUrlOpener::hasHandlerForScheme("https"));
  ::unsetenv("BROWSER");
  for (const auto& [name, value] : saved) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
  }
}

}  // namespace
