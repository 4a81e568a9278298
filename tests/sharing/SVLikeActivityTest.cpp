/*
 * Checks the follow activities for Facebook, Twitter and Weibo along two routes: opening an
 * address on the device, and taking an account from the accounts file to log it or post a request.
 * Most tests go through perform(), which installs a finish handler, starts the activity, lets
 * simulated time pass and returns what the handler recorded. The outside world is set through the
 * fixture: openableScheme decides which address opens, writeAccounts() which accounts exist, and
 * http keeps the requests. These must be set before perform(), because the activity does its work
 * inside it.
 */
#include <gtest/gtest.h>

#include "SharingTestSupport.h"
#include "platform/exec/RunLoop.h"
#include "platform/sharing/SocialNetwork.h"
#include "platform/system/UserDefaults.h"
#include "sharing/SVFacebookLikeActivity.h"
#include "sharing/SVLikeActivityItem.h"
#include "sharing/SVTwitterLikeActivity.h"
#include "sharing/SVWeiboLikeActivity.h"

namespace {

using sharing_test::SharingTest;
namespace fs = std::filesystem;

// A conversion to 32 bits would change this value, so the addresses and bodies expected below also
// show that the target stays 64 bits wide.
constexpr std::int64_t kBigTarget = 100086420135791;  // above 2^32

class LikeActivityTest : public SharingTest {
 protected:
  // Performs the activity and answers what it reported and whether on the main thread.
  struct Outcome {
    // A count rather than a flag, so that an activity which finishes twice fails the checks for 1.
    // It stays 0 if the handler is never called.
    int reports = 0;
    bool completed = false;
    bool onMain = false;
  };
  // `step` defaults to what the sheet calls, performActivity().
  Outcome perform(platform::Activity& activity, std::function<void()> step = {}) {
    // The handler holds its own share of the record, so a report that comes after perform() has
    // returned still writes to live memory; a reference to a local would dangle.
    auto outcome = std::make_shared<Outcome>();
    activity.setFinishHandler([outcome](bool completed) {
      ++outcome->reports;
      outcome->completed = completed;
      outcome->onMain = platform::RunLoop::isMainThread();
    });
    // An empty std::function tests false, so a call without `step` takes the performActivity()
    // route.
    if (step) {
      step();
    } else {
      activity.performActivity();
    }
    // Gives queued or delayed work a simulated second to report before the outcome is copied.
    runFor(1);
    return *outcome;
  }

  // One entry of a network's list in the accounts file. The identifier comes from the name: "last"
  // gets "id-last", which the log test looks for.
  static nlohmann::json account(const std::string& name, const std::string& token) {
    return {{"username", name}, {"identifier", "id-" + name}, {"oauthToken", token}};
  }
};

// `tried` lists the addresses in order, ending with the first that opens. With "https:" openable,
// Facebook's fb address fails, its web page opens and the result is true; with "none", Twitter
// goes through both of its addresses and finishes false. Weibo has a single address, and its
// target of -5 is written with the sign.
TEST_F(LikeActivityTest, ApplicationAddressFirstWebPageOnlyWhenItDoesNotOpen) {
  struct Case {
    std::shared_ptr<platform::Activity> activity;
    std::string openable;
    std::vector<std::string> tried;
    bool result;
  };
  // The schemes keep their colon because the double compares the start of the address: "http:"
  // does not match an https address, while "http" would match both.
  const std::vector<Case> cases = {
      {SVFacebookLikeActivity::activityWithAppIdKey("key", kBigTarget),
       "fb:",
       {"fb://profile/100086420135791"},
       true},
      {SVFacebookLikeActivity::activityWithAppIdKey("key", kBigTarget),
       "https:",
       {"fb://profile/100086420135791", "https://www.facebook.com/profile.php?id=100086420135791"},
       true},
      {SVTwitterLikeActivity::activityWithTarget(kBigTarget),
       "twitter:",
       {"twitter://user?id=100086420135791"},
       true},
      {SVTwitterLikeActivity::activityWithTarget(kBigTarget),
       "none",
       {"twitter://user?id=100086420135791",
        "https://twitter.com/account/redirect_by_id/100086420135791"},
       false},
      {SVWeiboLikeActivity::activityWithTarget(kBigTarget),
       "http:",
       {"http://weibo.com/u/100086420135791"},
       true},
      {SVWeiboLikeActivity::activityWithTarget(-5), "none", {"http://weibo.com/u/-5"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tried.front());
    // The cases share one fixture, so addresses from the case before would otherwise count in this
    // one.
    openedURLs.clear();
    openableScheme = c.openable;
    const auto outcome = perform(*c.activity);
    EXPECT_EQ(openedURLs, c.tried);
    EXPECT_EQ(outcome.reports, 1);
    EXPECT_EQ(outcome.completed, c.result);
    EXPECT_TRUE(outcome.onMain);
  }
}

// Facebook accepts items without the marker, Twitter refuses them, and Weibo refuses an empty
// list.
TEST_F(LikeActivityTest, EligibilityTitlesTypesAndImages) {
  // The marker stands second, behind a text, so finding it means looking past the first item.
  const platform::ActivityItems withMarker{
      std::string("text"),
      std::shared_ptr<const platform::ActivityObject>(SVLikeActivityItem::item())};
  const platform::ActivityItems without{std::string("text"),
                                        std::make_shared<const platform::Image>()};
  auto facebook = SVFacebookLikeActivity::activityWithAppIdKey("key", 1);
  auto twitter = SVTwitterLikeActivity::activityWithTarget(1);
  auto weibo = SVWeiboLikeActivity::activityWithTarget(1);
  // The factories return different pointer types. Base pointers let one loop check them, while the
  // shared pointers above keep the objects alive.
  for (platform::Activity* a : {static_cast<platform::Activity*>(facebook.get()),
                                static_cast<platform::Activity*>(twitter.get()),
                                static_cast<platform::Activity*>(weibo.get())}) {
    EXPECT_TRUE(a->canPerformWithActivityItems(withMarker)) << a->activityType();
  }
  EXPECT_TRUE(facebook->canPerformWithActivityItems(without));
  EXPECT_FALSE(twitter->canPerformWithActivityItems(without));
  EXPECT_FALSE(weibo->canPerformWithActivityItems({}));

  EXPECT_EQ(facebook->activityType(), "net.umbrascope.app.likeOnFacebook");
  EXPECT_EQ(twitter->activityType(), "net.umbrascope.app.likeOnTwitter");
  EXPECT_EQ(weibo->activityType(), "net.umbrascope.app.likeOnWeibo");
  EXPECT_EQ(twitter->activityTitle(), "Follow on Twitter");  // the localised text
  EXPECT_EQ(facebook->activityTitle(), "Facebook");          // no text: the word
  EXPECT_EQ(weibo->activityTitle(), "Weibo");
}

// The four names stand in the order pad before 7, pad from 7, phone before 7, phone from 7.
TEST_F(LikeActivityTest, ImageNameFollowsIdiomAndNumericSystemVersion) {
  const std::array<std::string, 4> names = {"pad6", "pad7", "phone6", "phone7"};
  struct Case {
    bool pad;
    const char* version;
    const char* name;
  };
  // "10.0" must count as later than 7, though as text it sorts before "7.0". "6.1.3" and "7" show
  // that the number of dots does not matter.
  for (const Case& c :
       {Case{false, "6.1", "phone6"}, Case{false, "7.0", "phone7"}, Case{false, "10.0", "phone7"},
        Case{false, "6.1.3", "phone6"}, Case{true, "5.0", "pad6"}, Case{true, "7", "pad7"}}) {
    EXPECT_EQ(SVLikeActivity::imageNameFor(names, c.pad, c.version), c.name) << c.version;
  }
}

// Three ways to have no usable account: no file, a file with another network's account, and a file
// of mode 0644, which others may read and which is answered as a denied permission. The activity
// must still report once, and no request may go out.
TEST_F(LikeActivityTest, AccountFlowFailuresLogTheirMessageAndFinishFalse) {
  struct Case {
    std::optional<nlohmann::json> accounts;
    mode_t mode;
    const char* line;
  };
  const std::vector<Case> cases = {
      {std::nullopt, 0600, "No account set"},
      {nlohmann::json{{"twitter", {account("x", "t")}}}, 0600,
       "No account set"},  // none of its network
      {nlohmann::json{{"facebook", {account("x", "t")}}}, 0644,
       "The operation didn't complete because the user denied permission."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Makes std::nullopt mean a missing file, whatever order the cases stand in.
    fs::remove(dir_ / "accounts.json");
    if (c.accounts) writeAccounts(*c.accounts, c.mode);
    auto activity = SVFacebookLikeActivity::activityWithAppIdKey("key", 1);
    // Starts the account route; performActivity() on this class opens addresses instead.
    const auto outcome =
        perform(*activity, [activity] { activity->performActivityWithOptions({}); });
    EXPECT_TRUE(log.containsSystemLine(c.line));
    EXPECT_EQ(outcome.reports, 1);
    EXPECT_FALSE(outcome.completed);
    EXPECT_TRUE(outcome.onMain);
    EXPECT_TRUE(http->sent.empty());
  }
}

TEST_F(LikeActivityTest, AccountErrorCodesHaveTheirMessages) {
  EXPECT_EQ(SVLikeActivity::accountErrorMessage(1), "Unknown error.");
  EXPECT_EQ(SVLikeActivity::accountErrorMessage(3),
            "Account wasn't saved because authentication of the supplied credential failed.");
  EXPECT_EQ(SVLikeActivity::accountErrorMessage(8),
            "The client's access info dictionary has incorrect or missing values.");
  // 0 and 9 lie just outside the codes checked above. They and a missing code give an empty text.
  for (const std::optional<int> code :
       {std::optional<int>(0), std::optional<int>(9), std::optional<int>()}) {
    EXPECT_EQ(SVLikeActivity::accountErrorMessage(code), "");
  }
}

TEST_F(LikeActivityTest, BaseFlowLogsTheAccountWithoutItsTokenAndFinishesTrue) {
  // Overrides nothing but the account type, so the performActivity() that runs is the base class's
  // own.
  struct GenericLike : SVLikeActivity {
    std::optional<std::string> ACAccountTypeIdentifier() const override { return "twitter"; }
  };
  writeAccounts({{"twitter", {account("first", "tok-1"), account("last", "SECRET-TOKEN")}}});
  auto activity = std::make_shared<GenericLike>();
  const auto outcome = perform(*activity);
  EXPECT_EQ(outcome.reports, 1);
  EXPECT_TRUE(outcome.completed);
  EXPECT_TRUE(outcome.onMain);
  EXPECT_TRUE(log.containsSystemLine("last"));
  EXPECT_TRUE(log.containsSystemLine("id-last"));
  // The log may tell that there is a token but not its value, which the loop below looks for in
  // the captured lines.
  EXPECT_TRUE(log.containsSystemLine("<credential: oauthToken=<redacted>>"));
  for (const auto& line : log.systemLines())
    EXPECT_EQ(line.find("SECRET-TOKEN"), std::string::npos) << line;
}

TEST_F(LikeActivityTest, FacebookFollowRequestPostsTheTokenAndTargetToTheGraphPath) {
  // The endpoint is read from the user defaults, so the test can fix the start of the expected
  // address. FakeHttpClient answers in place of the network.
  platform::UserDefaults::standard().setString(platform::SocialEndpoints::settingKey("facebook"),
                                               "http://127.0.0.1:9");
  writeAccounts({{"facebook", {account("ann o'neil/..", "SECRET-TOKEN")}}});
  http->response = {500, "", "{\"error\":\"nope\"}", std::string("Internal Server Error")};
  auto activity = SVFacebookLikeActivity::activityWithAppIdKey("key", kBigTarget);
  const auto outcome = perform(*activity, [activity] { activity->performActivityWithOptions({}); });

  ASSERT_EQ(http->sent.size(), 1u);
  const auto& request = http->sent[0];
  EXPECT_EQ(request.method, "POST");
  // The user name becomes one path segment: the space turns into %20, the apostrophe into %27 and
  // the slash into %2F, so the slash starts no new segment. The dots stay.
  EXPECT_EQ(request.url, "http://127.0.0.1:9/ann%20o%27neil%2F../og.likes");
  EXPECT_EQ(request.headers,
            (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "text/plain"}}));
  // Here the token travels in the body; the Twitter request carries it in a header.
  EXPECT_EQ(request.body, "access_token=SECRET-TOKEN&object=100086420135791");
  EXPECT_TRUE(log.containsSystemLine("result : {\"error\":\"nope\"}"));
  EXPECT_EQ(outcome.reports, 1);
  EXPECT_TRUE(outcome.completed);  // whatever the network answered
  EXPECT_TRUE(outcome.onMain);
  for (const auto& line : log.systemLines())
    EXPECT_EQ(line.find("SECRET-TOKEN"), std::string::npos) << line;
}

TEST_F(LikeActivityTest, TwitterFollowRequestIsASignedPostWithUserIdAndFollow) {
  platform::UserDefaults::standard().setString(platform::SocialEndpoints::settingKey("twitter"),
                                               "http://127.0.0.1:9");
  auto activity = SVTwitterLikeActivity::activityWithTarget(kBigTarget);
  // Hands over an account built in place, so the test needs no accounts file and skips the lookup.
  const auto outcome = perform(*activity, [activity] {
    activity->likeOnAccount({"twitter", "bob", "id-bob", {"SECRET-TOKEN"}});
  });

  ASSERT_EQ(http->sent.size(), 1u);
  const auto& request = http->sent[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, "http://127.0.0.1:9/1.1/friendships/create.json");
  EXPECT_EQ(request.body, "user_id=100086420135791&follow=true");
  EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{
                                 {"Content-Type", "application/x-www-form-urlencoded"},
                                 {"Authorization", "Bearer SECRET-TOKEN"}}));
  EXPECT_TRUE(log.containsSystemLine("http://127.0.0.1:9/1.1/friendships/create.json (null)"));
  // The default answer of FakeHttpClient, logged as it came.
  EXPECT_TRUE(log.containsSystemLine("{\"ok\":true}"));
  EXPECT_EQ(outcome.reports, 1);
  EXPECT_TRUE(outcome.completed);
  EXPECT_TRUE(outcome.onMain);
}

}  // namespace
