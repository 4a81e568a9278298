/*
 * Drives the share screen against the test doubles of SharingTest. A test builds a screen with
 * makeScreen, calls a handler or taps a button, then reads what the fixture caught: the share
 * sheet, the composer, the view drawn for the snapshot, the opened addresses or the log. Expected
 * messages are the default texts of setTexts unless a test replaces them. Messages and the sliding
 * panel depend on time, so the tests move the virtual clock to just before a deadline and then
 * exactly onto it.
 */
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "SharingTestSupport.h"
#include "ghost/SVGhost.h"
#include "platform/sharing/Activity.h"
#include "platform/sharing/SocialNetwork.h"
#include "platform/ui/Button.h"
#include "sharing/SVFacebookLikeActivity.h"
#include "sharing/SVLikeActivityItem.h"
#include "sharing/SVLikeCell.h"
#include "sharing/SVShareViewController.h"
#include "sharing/SVTwitterLikeActivity.h"
#include "sharing/SVWeiboLikeActivity.h"

namespace {

using platform::Rect;
using sharing_test::SharingTest;
namespace fs = std::filesystem;

class ShareScreenTest : public SharingTest {
 protected:
  // The screen as the observer hands it over: the bare picture, the picture with its overlay
  // and the ghost seen, if any.
  std::shared_ptr<SVShareViewController> makeScreen(bool withGhost) {
    // The pictures and the ghost are set before view() is called, because loading the view already
    // puts imagePreviewCapture into the preview.
    auto screen = std::make_shared<SVShareViewController>();
    screen->imagePreviewCapture =
        std::make_shared<const platform::Image>(cv::Mat(360, 480, CV_8UC1, cv::Scalar(40)));
    // The two pictures are separate objects, one with a single channel and one with four, so a
    // pointer comparison tells which of them the screen is showing. The four values are unequal so
    // that a swapped channel order shows up in the saved file.
    screen->image = std::make_shared<const platform::Image>(
        cv::Mat(360, 480, CV_8UC4, cv::Scalar(90, 60, 30, 255)));
    // A default SVGhost is enough here: the tests only depend on whether the pointer is set, which
    // selects the crop and the log line.
    if (withGhost) screen->ghost = std::make_shared<SVGhost>();
    screen->view();
    return screen;
  }
  // The handlers take the control that was pressed as an argument. One static button serves as
  // that sender in all the tests, and none of them reads anything back from it.
  static platform::Button& tapTarget() {
    static platform::Button button;
    return button;
  }
};

TEST_F(ShareScreenTest, LoadingPlacesTheShareAndLikeButtonsAndHidesTheLikePanel) {
  auto screen = makeScreen(false);
  auto share = screen->shareButton.lock();
  auto like = screen->likeButton.lock();
  ASSERT_TRUE(share && like);
  EXPECT_EQ(share->frame().x(), 20);
  const float side = share->frame().height();
  // The like button is a square as high as the share button, 20 points in from the right edge of a
  // 320 point wide screen. With a side of 40, for example, its x would be 320 - 40 - 20 = 260.
  EXPECT_EQ(like->frame(), Rect(320 - side - 20, share->frame().y(), side, side));
  EXPECT_EQ(like->superview(), share->superview());
  EXPECT_EQ(like->title(), "");
  EXPECT_EQ(screen->imgPreviewCapture->image(), screen->imagePreviewCapture);
  // The panel starts directly below the 568 point high screen, so it is out of sight through its
  // position and not through a hidden flag.
  EXPECT_EQ(screen->viewLikes->frame(), Rect(0, 568, 320, 170));
  EXPECT_EQ(screen->butLikesBackground->alpha(), 0);
  EXPECT_TRUE(screen->lblSave->isHidden());
  EXPECT_TRUE(screen->a_aGrantedAccountTypes.empty());
}

TEST_F(ShareScreenTest, ShareSheetGetsTheSnapshotCroppedByGhostPresenceWithoutControls) {
  struct Case {
    bool ghost;
    Rect crop;
    const char* line;
  };
  // With a ghost the crop takes 15 points off each side and 20 off the top and bottom: 320 - 2 *
  // 15 = 290 and 568 - 2 * 20 = 528. Without one it takes 10 off every edge, giving 300 by 548.
  for (const Case& c : {Case{true, Rect(15, 20, 290, 528), "Ghost in image"},
                        Case{false, Rect(10, 10, 300, 548), "No ghost in image"}}) {
    SCOPED_TRACE(c.line);
    auto screen = makeScreen(c.ghost);
    auto share = screen->shareButton.lock();
    auto like = screen->likeButton.lock();
    auto back = screen->backImage.lock();
    std::vector<bool> hiddenDuringSnapshot;
    std::shared_ptr<const platform::Image> previewDuringSnapshot;
    // The screen puts its controls back before shareIt returns, so their state while the picture
    // is drawn can only be seen from inside the snapshot hook.
    onSnapshot = [&](const platform::View&) {
      hiddenDuringSnapshot = {share->isHidden(), like->isHidden(), back->isHidden(),
                              screen->lblSave->isHidden()};
      previewDuringSnapshot = screen->imgPreviewCapture->image();
    };
    // Unlike the buttons, which come back after the snapshot, a message that was showing stays
    // hidden. Starting with it visible makes both halves of that rule observable.
    screen->lblSave->setHidden(false);  // a message was showing
    screen->shareIt(tapTarget());

    EXPECT_EQ(snapshotOf, screen->view().get());
    EXPECT_EQ(hiddenDuringSnapshot, (std::vector<bool>{true, true, true, true}));
    // The preview shows the picture with its overlay only while the snapshot is drawn; afterwards
    // the bare picture must be back.
    EXPECT_EQ(previewDuringSnapshot, screen->image);
    EXPECT_FALSE(share->isHidden());
    EXPECT_FALSE(like->isHidden());
    EXPECT_FALSE(back->isHidden());
    EXPECT_TRUE(screen->lblSave->isHidden());
    EXPECT_EQ(screen->imgPreviewCapture->image(), screen->imagePreviewCapture);
    EXPECT_TRUE(log.containsSystemLine(c.line));

    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->presentations, 1);
    EXPECT_TRUE(sheet->applicationActivities().empty());
    ASSERT_EQ(sheet->items().size(), 2u);
    const auto& shared = std::get<std::shared_ptr<const platform::Image>>(sheet->items()[0]);
    const cv::Rect crop(static_cast<int>(c.crop.x()), static_cast<int>(c.crop.y()),
                        static_cast<int>(c.crop.width()), static_cast<int>(c.crop.height()));
    ASSERT_EQ(shared->pixels().size(), crop.size());
    // The snapshot's pixels encode their own position, so a zero difference proves the offset of
    // the crop as well as its size. A crop shifted by one pixel would have the right size and
    // still fail here.
    EXPECT_EQ(cv::norm(shared->pixels(), snapshotPixels()(crop), cv::NORM_INF), 0);
    const auto& text = std::get<std::string>(sheet->items()[1]);
    // Only the century and the length of the text are checked, so the test does not depend on the
    // year it runs in: the yyyy format must add exactly four digits.
    EXPECT_EQ(text.rfind("Ghost seen on 20", 0), 0u) << text;
    EXPECT_EQ(text.size(), std::string("Ghost seen on 2026").size());
  }
}

TEST_F(ShareScreenTest, CroppingKeepsOnlyThePartInsideThePicture) {
  const platform::Image source(snapshotPixels());
  // The rectangle spans x 300 to 350 and y 500 to 600, but the picture ends at 320 and 568, which
  // leaves 20 by 68.
  EXPECT_EQ(
      SVShareViewController::imageByCropping(source, Rect(300, 500, 50, 100))->pixels().size(),
      cv::Size(20, 68));
  // A rectangle wholly outside the picture gives an empty image, not a null pointer, so the result
  // can be asked directly.
  EXPECT_TRUE(SVShareViewController::imageByCropping(source, Rect(400, 0, 10, 10))->empty());
}

TEST_F(ShareScreenTest, AStrayConversionInTheLocalisedShareTextReadsNothing) {
  // Only %@ is replaced, by the formatted date; the other conversions have no argument and must
  // come out as plain text. The quoted part of the date format is literal, so the result reads
  // like "On year 2026: %d ghosts %s %lld".
  setTexts({{"partage_initialText", "On %@: %d ghosts %s %lld"},
            {"partage_initialText_DateFormat", "'year' yyyy"}});
  const std::string text = SVShareViewController::shareText();
  EXPECT_EQ(text.rfind("On year 20", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.find(':')), ": %d ghosts %s %lld");
}

TEST_F(ShareScreenTest, SheetResultsShowTheirMessageForFourSeconds) {
  struct Case {
    // A result without an activity type is logged as (null), which the value_or below mirrors.
    std::optional<std::string> type;
    bool completed;
    const char* text;
    const char* line;
  };
  // The text follows from the type and the outcome together. Saving, copying and opening a viewer
  // have texts of their own, mail falls back to the general "Shared", and a like activity puts its
  // network's name into the share_like_done text.
  for (const Case& c :
       {Case{std::nullopt, false, "Not shared", "It didn't work"},
        Case{std::string("com.example.mail"), true, "Shared", "It worked"},
        Case{std::string(platform::activity_type::kSaveToCameraRoll), true, "Saved", "It worked"},
        Case{std::string(platform::activity_type::kSaveToCameraRoll), false, "Not saved",
             "It didn't work"},
        Case{std::string(platform::activity_type::kCopyToPasteboard), true, "Copied", "It worked"},
        Case{std::string(platform::activity_type::kOpenInViewer), false, "No viewer",
             "It didn't work"},
        Case{std::string("net.umbrascope.app.likeOnTwitter"), true, "Followed on Twitter",
             "It worked"}}) {
    SCOPED_TRACE(c.text);
    auto screen = makeScreen(false);
    screen->shareIt(tapTarget());
    // The clock stands still until runUntil moves it, so the message's time starts exactly here
    // and 3.99 and 4.0 seconds fall on either side of its end.
    const double start = now();
    sheet->finish(c.type, c.completed);
    EXPECT_TRUE(log.containsSystemLine(c.type.value_or("(null)")));
    EXPECT_TRUE(log.containsSystemLine(c.line));
    EXPECT_EQ(screen->lblSave->text(), c.text);
    EXPECT_FALSE(screen->lblSave->isHidden());
    runUntil(start + 3.99);
    EXPECT_FALSE(screen->lblSave->isHidden());
    runUntil(start + 4.0);
    EXPECT_TRUE(screen->lblSave->isHidden());
  }
}

TEST_F(ShareScreenTest, SavingThroughTheSheetWithoutAccessShowsTheAttentionAlert) {
  // A plain file stands where a parent folder is needed, so the pictures folder cannot be created.
  // Permission bits would not do, as they do not stop a test run by root.
  std::ofstream(dir_ / "not-a-folder") << "x";
  picturesOverride = dir_ / "not-a-folder" / "Umbrascope";
  // Missing access takes precedence over the outcome the sheet reports: both outcomes raise the
  // alert in place of the label, and differ only in its message.
  for (const bool completed : {true, false}) {
    auto screen = makeScreen(false);
    screen->activityDependantMessages(std::string(platform::activity_type::kSaveToCameraRoll),
                                      completed);
    auto alert = topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Attention");
    EXPECT_EQ(alert->message(),
              completed ? "Pictures folder locked" : "Pictures folder locked, not saved");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"Close"});
    EXPECT_TRUE(screen->lblSave->isHidden());
    // Without this the second round could find the first round's alert on top and check the wrong
    // one.
    fake->alertCenter().remove(*alert);
  }
}

TEST_F(ShareScreenTest, SaveWritesACompletePngIntoThePicturesFolder) {
  auto screen = makeScreen(false);
  screen->lblSave->setText("Not shared");  // an earlier sheet's result
  screen->eventSave(tapTarget());
  // Running for zero seconds lets work queued for the present moment finish without using up any
  // of the time the message stays visible.
  runFor(0);
  EXPECT_EQ(screen->lblSave->text(), "Saved in " + picturesDir().string());
  const auto saved = picturesDir() / "Umbrascope_0001.png";
  ASSERT_TRUE(fs::exists(saved));
  const cv::Mat read = cv::imread(saved.string(), cv::IMREAD_UNCHANGED);
  ASSERT_EQ(read.size(), cv::Size(480, 360));
  // The picture was filled with 90, 60, 30, 255 in memory, red first. imread returns blue first,
  // so the same colour reads as 30, 60, 90 with its alpha unchanged.
  EXPECT_EQ(read.at<cv::Vec4b>(10, 10), cv::Vec4b(30, 60, 90, 255));  // BGRA on disk
  // Exactly one entry means that no partial or temporary file is left beside the finished picture.
  EXPECT_EQ(std::distance(fs::directory_iterator(picturesDir()), fs::directory_iterator()), 1);
  EXPECT_TRUE(log.containsSystemLine("(null)"));
  const double shown = now();
  EXPECT_FALSE(screen->lblSave->isHidden());
  // A direct save shows its message for two seconds, half as long as a result that comes from the
  // share sheet.
  runUntil(shown + 1.99);
  EXPECT_FALSE(screen->lblSave->isHidden());
  runUntil(shown + 2.0);
  EXPECT_TRUE(screen->lblSave->isHidden());

  // A second save must take the next number and not overwrite the first picture.
  screen->eventSave(tapTarget());
  runFor(0);
  EXPECT_TRUE(fs::exists(picturesDir() / "Umbrascope_0002.png"));
}

TEST_F(ShareScreenTest, AFailedSaveShowsTheErrorAlert) {
  std::ofstream(dir_ / "not-a-folder") << "x";
  picturesOverride = dir_ / "not-a-folder" / "Umbrascope";
  auto screen = makeScreen(false);
  screen->eventSave(tapTarget());
  runFor(0);
  auto alert = topAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Error");
  // The message is optional, so it has to be checked before the lines below dereference it.
  ASSERT_TRUE(alert->message());
  EXPECT_NE(alert->message()->find("cannot be written"), std::string::npos);
  EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"OK"});
  EXPECT_TRUE(log.containsSystemLine(*alert->message()));
  EXPECT_TRUE(screen->lblSave->isHidden());
}

TEST_F(ShareScreenTest, DirectPostsFillTheComposerOfTheirService) {
  struct Case {
    void (SVShareViewController::*action)(platform::Control&);
    const char* service;
    std::string url;
  };
  for (const Case& c :
       {Case{&SVShareViewController::eventShareFacebook, platform::social::kFacebook,
             "https://umbrascope.example/"},
        Case{&SVShareViewController::eventShareTwitter, platform::social::kTwitter, ""},
        Case{&SVShareViewController::eventShareSinaWeibo, platform::social::kSinaWeibo, "x"}}) {
    SCOPED_TRACE(c.service);
    // The text has to be in place before the action runs. Each call starts again from the
    // defaults, so the address of the previous round does not linger.
    setTexts({{"partage_url", c.url}});
    auto screen = makeScreen(false);
    ((*screen).*c.action)(tapTarget());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->serviceType(), c.service);
    EXPECT_EQ(composer->presentations, 1);
    ASSERT_EQ(composer->images().size(), 1u);
    // This compares pointers: the composer receives the screen's own picture with its overlay, not
    // a copy and not the bare preview.
    EXPECT_EQ(composer->images()[0], screen->image);
    EXPECT_EQ(composer->initialText().rfind("Ghost seen on 20", 0), 0u);
    // An empty partage_url must attach no link at all, rather than one empty link. Other text is
    // passed on as it stands, even "x", which is no address.
    EXPECT_EQ(composer->urls(),
              c.url.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.url});
    EXPECT_TRUE(log.containsSystemLine("addImage sucess"));
    composer->complete(platform::Composer::Result::Done);
    EXPECT_TRUE(log.containsSystemLine("SLComposeViewControllerResultDone"));
  }
}

TEST_F(ShareScreenTest, PostsWithoutAPictureOrComposer) {
  auto screen = makeScreen(false);
  // A missing picture is logged but does not stop the post: the composer still opens, with its
  // text.
  screen->image = nullptr;
  screen->eventShareTwitter(tapTarget());
  EXPECT_TRUE(log.containsSystemLine("addImage fail"));
  EXPECT_EQ(composer->presentations, 1);
  composer->complete(platform::Composer::Result::Cancelled);
  EXPECT_TRUE(log.containsSystemLine("SLComposeViewControllerResultCancelled"));

  // Without an account there is no composer: each network's button says how to add one.
  composer = nullptr;
  // The factory now returns null and leaves the composer member alone. That is why the member was
  // cleared first: if it is still null after a press, no composer was made.
  composerAvailable = false;
  const std::pair<void (SVShareViewController::*)(platform::Control&), const char*> buttons[] = {
      {&SVShareViewController::eventShareFacebook, "No Facebook account"},
      {&SVShareViewController::eventShareTwitter, "No Twitter account"},
      {&SVShareViewController::eventShareSinaWeibo, "No Weibo account"}};
  for (const auto& [press, said] : buttons) {
    ((*screen).*press)(tapTarget());
    EXPECT_FALSE(composer);
    EXPECT_FALSE(screen->lblSave->isHidden());
    EXPECT_EQ(screen->lblSave->text(), said);
  }
}

TEST_F(ShareScreenTest, LikePanelListsTheNetworksWithAccountsAndSlidesInAndOut) {
  writeAccounts({{"facebook", {{{"username", "ann"}, {"identifier", "1"}, {"oauthToken", "t1"}}}},
                 {"twitter", {{{"username", "bob"}, {"identifier", "2"}, {"oauthToken", "t2"}}}},
                 {"sinaweibo", nlohmann::json::array()}});
  auto screen = makeScreen(false);
  screen->_pressLike(tapTarget());
  ASSERT_EQ(screen->a_aGrantedAccountTypes.size(), 2u);
  // The order is the screen's own: Twitter comes first although the accounts were written with
  // Facebook first. Weibo has an empty account list and is left out.
  EXPECT_EQ(screen->a_aGrantedAccountTypes[0].identifier, platform::social::kTwitter);
  EXPECT_EQ(screen->a_aGrantedAccountTypes[1].identifier, platform::social::kFacebook);
  ASSERT_EQ(screen->collectionLikes->cells().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<SVLikeCell>(screen->collectionLikes->cells()[0]));
  const double start = now();
  runUntil(start + 0.1);  // half way: eased, so exactly the middle
  // The panel is 170 high, so half way it has risen 85, to y 483. The tolerance allows for the
  // animation's steps.
  EXPECT_NEAR(screen->viewLikes->frame().y(), 568 - 85, 1.0);
  EXPECT_NEAR(screen->butLikesBackground->alpha(), 0.5f, 0.02f);
  runUntil(start + 0.2);
  EXPECT_EQ(screen->viewLikes->frame(), Rect(0, 568 - 170, 320, 170));
  EXPECT_EQ(screen->butLikesBackground->alpha(), 1);

  screen->butLikesBackground->tap();
  runFor(0.2);
  EXPECT_EQ(screen->viewLikes->frame(), Rect(0, 568, 320, 170));
  EXPECT_EQ(screen->butLikesBackground->alpha(), 0);

  screen->_pressLike(tapTarget());  // hidden again before it is up: ends where it was headed
  screen->hideLikes(tapTarget());
  runFor(0.2);
  EXPECT_EQ(screen->viewLikes->frame(), Rect(0, 568, 320, 170));

  // The accounts are read again at each press, so a network whose account has gone must also
  // disappear from a panel that was filled before.
  writeAccounts(nlohmann::json::object());
  screen->_pressLike(tapTarget());
  EXPECT_TRUE(screen->a_aGrantedAccountTypes.empty());
  EXPECT_TRUE(screen->collectionLikes->cells().empty());
}

TEST_F(ShareScreenTest, LikeButtonOpensTheFollowUsSheetWithTheThreeActivities) {
  auto screen = makeScreen(false);
  // A tap on the button opens this sheet, while the panel of the previous test is reached by
  // calling _pressLike directly.
  screen->likeButton.lock()->tap();
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->items().size(), 1u);
  const auto& marker = std::get<std::shared_ptr<const platform::ActivityObject>>(sheet->items()[0]);
  EXPECT_TRUE(std::dynamic_pointer_cast<const SVLikeActivityItem>(marker));
  const auto& activities = sheet->applicationActivities();
  ASSERT_EQ(activities.size(), 3u);
  auto facebook = std::dynamic_pointer_cast<SVFacebookLikeActivity>(activities[0]);
  auto twitter = std::dynamic_pointer_cast<SVTwitterLikeActivity>(activities[1]);
  auto weibo = std::dynamic_pointer_cast<SVWeiboLikeActivity>(activities[2]);
  ASSERT_TRUE(facebook && twitter && weibo);
  EXPECT_EQ(facebook->target(), SVShareViewController::kMakerFacebookPage);
  EXPECT_EQ(facebook->appIdKey(), SVShareViewController::kMakerAppIdKey);
  EXPECT_EQ(sheet->eligibleActivities().size(), 3u);
  for (const char* type :
       {platform::activity_type::kPrint, platform::activity_type::kCopyToPasteboard,
        platform::activity_type::kAssignToContact, platform::activity_type::kSaveToCameraRoll}) {
    EXPECT_TRUE(sheet->isExcluded(type)) << type;
  }

  // The fake opener records the address but accepts only those that begin with "https:". The Weibo
  // address begins with "http:", so opening it counts as failed and the screen reports that the
  // page was not followed.
  sheet->perform(activities[2]);
  EXPECT_EQ(openedURLs, std::vector<std::string>{"http://weibo.com/u/7301234567"});
  EXPECT_TRUE(log.containsSystemLine("net.umbrascope.app.likeOnWeibo"));
  EXPECT_TRUE(log.containsSystemLine("It didn't work"));
  EXPECT_EQ(screen->lblSave->text(), "Not followed on Weibo");
}

}  // namespace
