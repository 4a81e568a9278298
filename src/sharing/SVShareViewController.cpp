/*
 * Builds the share screen and turns its buttons into sheets, posts and saves. loadScene creates
 * the controls, then viewDidLoad places the share and like buttons and adds the like panel, so it
 * needs loadScene to have run. Sharing hides the controls, renders the view, crops it and presents
 * a sheet; the sheet's result comes back through activityDependantMessages, while saving reports
 * through imageDidFinishSaving. Both end in the status label or an alert. The button, sheet, album
 * and timer callbacks hold the screen weakly, so a closed screen is skipped.
 */
#include "sharing/SVShareViewController.h"

#include <opencv2/core.hpp>

#include "platform/exec/Clock.h"
#include "platform/exec/RunLoop.h"
#include "platform/exec/SharedSelf.h"
#include "platform/imaging/Image.h"
#include "platform/sharing/Activity.h"
#include "platform/sharing/PhotoAlbum.h"
#include "platform/sharing/ShareSheet.h"
#include "platform/sharing/SocialNetwork.h"
#include "platform/system/Bundle.h"
#include "platform/system/DateFormatter.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ViewSnapshot.h"
#include "sharing/SVFacebookLikeActivity.h"
#include "sharing/SVImageNamed.h"
#include "sharing/SVLikeActivityItem.h"
#include "sharing/SVLikeCell.h"
#include "sharing/SVTwitterLikeActivity.h"
#include "sharing/SVWeiboLikeActivity.h"

namespace {

using platform::Rect;
namespace theme = platform::theme;

// A picture replaces the border; without one the button keeps its border, so a missing icon still
// leaves something to press. The icon buttons pass an empty title, so `accessibleName` alone names
// them.
std::shared_ptr<platform::Button> makeButton(const Rect& frame, const std::string& name,
                                             const std::string& title,
                                             std::shared_ptr<const platform::Image> picture,
                                             const std::string& accessibleName = "") {
  auto button = std::make_shared<platform::Button>(frame);
  button->setName(name);
  button->setTitle(title);
  button->setAccessibilityLabel(accessibleName);
  if (picture) {
    button->setBackgroundImage(std::move(picture));
    button->setBordered(false);
  }
  return button;
}

std::string orNull(const std::optional<std::string>& text) { return text.value_or("(null)"); }

}  // namespace

// A key with no text gives an empty string, not an error; eventShare relies on this to leave out
// the link.
std::string SVShareViewController::localized(const std::string& key) {
  return platform::Bundle::main().localizedInfoValue(key).value_or("");
}

platform::Control::Action SVShareViewController::bind(
    void (SVShareViewController::*action)(platform::Control&)) {
  // The buttons belong to this screen, so an action holding the screen strongly would form a cycle
  // and keep both alive. Locking also keeps the screen alive while the action runs.
  const auto weak = platform::weakSelf(this);
  return [weak, action](platform::Control& sender) {
    if (auto self = weak.lock()) ((*self).*action)(sender);
  };
}

void SVShareViewController::loadScene(platform::View& root) {
  root.setBackgroundColor(theme::kBackground);

  imgPreviewCapture = std::make_shared<platform::ImageView>(Rect(10, 54, 300, 356));
  imgPreviewCapture->setName("imgPreviewCapture");
  imgPreviewCapture->setBackgroundColor(platform::Color::black());
  root.addSubview(imgPreviewCapture);

  // Two lines: a saved picture's message names its folder.
  lblSave = std::make_shared<platform::Label>(Rect(16, 368, 288, 38));
  lblSave->setNumberOfLines(2);
  lblSave->setMinimumScaleFactor(0.6f);
  lblSave->setName("lblSave");
  lblSave->setText(localized("share_camera"));
  lblSave->setAlignment(platform::TextAlignment::Center);
  lblSave->setTextColor(theme::kAccent);
  lblSave->setBackgroundColor(theme::kPanel);
  // The label overlaps the foot of the picture: y 368 to 406 against 54 to 410. It stays hidden
  // until showStatus has a message.
  lblSave->setHidden(true);
  root.addSubview(lblSave);

  auto share =
      makeButton(Rect(110, 418, 120, 40), "shareButton", localized("share_button_title"), nullptr);
  share->setShortcut("H");
  share->addTouchUpInside(bind(&SVShareViewController::shareIt));
  root.addSubview(share);
  // The field is weak: the view tree keeps the button alive, so the button must be in it before
  // the local pointer goes.
  shareButton = share;

  // The decorated strip under the picture carries the post and save buttons, so hiding it
  // keeps them out of the shared snapshot.
  auto back = std::make_shared<platform::ImageView>(Rect(0, 468, 320, 100));
  back->setName("backImage");
  back->setBackgroundColor(theme::kPanel);
  root.addSubview(back);
  backImage = back;

  // These frames are relative to the strip: y 24 here is 468 + 24 = 492 on the screen.
  butFacebook =
      makeButton(Rect(20, 24, 52, 52), "butFacebook", "", SVImageNamed("Icon_Facebook_phone7_60"),
                 localized("share_facebook_name"));
  butFacebook->addTouchUpInside(bind(&SVShareViewController::eventShareFacebook));
  back->addSubview(butFacebook);
  butTwitter = makeButton(Rect(88, 24, 52, 52), "butTwitter", "",
                          SVImageNamed("Icon_Twitter_phone7_60"), localized("share_twitter_name"));
  butTwitter->addTouchUpInside(bind(&SVShareViewController::eventShareTwitter));
  back->addSubview(butTwitter);
  auto butSinaWeibo =
      makeButton(Rect(156, 24, 52, 52), "butSinaWeibo", "", SVImageNamed("Icon_Weibo_phone7_60"),
                 localized("share_weibo_name"));
  butSinaWeibo->addTouchUpInside(bind(&SVShareViewController::eventShareSinaWeibo));
  back->addSubview(butSinaWeibo);
  butSave = makeButton(Rect(218, 30, 90, 40), "butSave", localized("share_save_title"), nullptr);
  butSave->setShortcut("S");
  butSave->addTouchUpInside(bind(&SVShareViewController::eventSave));
  back->addSubview(butSave);
}

void SVShareViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  imgPreviewCapture->setImage(imagePreviewCapture);

  // loadScene set this weak field. The lock is used without a null check, so the share button must
  // still be in the view.
  auto share = shareButton.lock();
  const Rect shareFrame = share->frame();
  share->setFrame(Rect(20, shareFrame.y(), shareFrame.width(), shareFrame.height()));

  const float side = shareFrame.height();
  // On a view 320 wide the like button is 40 by 40 at x = 320 - 40 - 20 = 260, which mirrors the
  // share button's margin of 20 on the left.
  auto like = std::make_shared<platform::Button>(
      Rect(view()->bounds().width() - side - 20, shareFrame.y(), side, side));
  like->setName("likeButton");
  like->setBackgroundImage(SVImageNamed("REF_LIKE_BUTTON"));
  like->setBordered(false);
  like->setTitle("");
  like->setAccessibilityLabel(localized("share_like_name"));
  like->setShortcut("L");
  like->addTouchUpInside(bind(&SVShareViewController::pressLike));
  share->superview()->addSubview(like);
  likeButton = like;

  loadLikeInterface();
}

// The phone puts the panel in the window above the navigation stack; here the screen's own
// view covers the whole window, so it is the panel's container.
void SVShareViewController::loadLikeInterface() {
  auto& container = *view();
  const float W = container.bounds().width();
  const float H = container.bounds().height();
  a_aGrantedAccountTypes.clear();

  butLikesBackground = std::make_shared<platform::Button>(container.bounds());
  butLikesBackground->setName("butLikesBackground");
  butLikesBackground->setBordered(false);
  butLikesBackground->addTouchUpInside(bind(&SVShareViewController::hideLikes));
  butLikesBackground->setBackgroundColor(platform::Color::rgb(0, 0, 0, 0.5f));
  butLikesBackground->setAlpha(0);
  butLikesBackground->setFocusable(false);
  butLikesBackground->setAccessibilityLabel(localized("share_likes_close_name"));
  container.addSubview(butLikesBackground);

  // The panel starts with its top at the container's bottom edge, out of sight. On a screen 568
  // high it waits at y 568 and is fully in view at 568 - 170 = 398.
  viewLikes = std::make_shared<platform::View>(Rect(0, H, W, 170));
  viewLikes->setName("viewLikes");
  viewLikes->setBackgroundColor(theme::kDanger);
  container.addSubview(viewLikes);

  // The desktop has no UI toolkit bundle with its own word for it: the app's locale has.
  auto cancel = makeButton(Rect(20, 106, viewLikes->frame().width() - 40, 44), "cancelLikes",
                           localized("share_likes_cancel"), nullptr);
  cancel->addTouchUpInside(bind(&SVShareViewController::hideLikes));
  viewLikes->addSubview(cancel);

  collectionLikes =
      std::make_shared<platform::CollectionView>(Rect(0, 0, viewLikes->frame().width(), 90));
  collectionLikes->setName("collectionLikes");
  collectionLikes->setItemSize({70, 90});
  collectionLikes->setSpacing(10);
  // The list is owned by this screen, so its data source holds the screen weakly; once the screen
  // is gone it answers 0 cells and no view.
  const auto weak = platform::weakSelf(this);
  collectionLikes->setDataSource({[weak] {
                                    auto self = weak.lock();
                                    return self ? self->collectionViewNumberOfItemsInSection(0) : 0;
                                  },
                                  [weak](int index) {
                                    auto self = weak.lock();
                                    return self ? self->collectionViewCellForItem(index) : nullptr;
                                  }});
  viewLikes->addSubview(collectionLikes);
}

int SVShareViewController::collectionViewNumberOfItemsInSection(int) const {
  return static_cast<int>(a_aGrantedAccountTypes.size());
}

std::shared_ptr<platform::View> SVShareViewController::collectionViewCellForItem(int) const {
  auto cell = std::make_shared<SVLikeCell>(Rect(0, 0, 70, 90));
  cell->setBackgroundColor(theme::kAccent);
  return cell;
}

void SVShareViewController::_pressLike(platform::Control&) {
  platform::AccountStore store;
  a_aGrantedAccountTypes.clear();
  for (const char* identifier :
       {platform::social::kTwitter, platform::social::kFacebook, platform::social::kSinaWeibo}) {
    const auto type = store.accountTypeWithAccountTypeIdentifier(identifier);
    if (!store.accountsWithAccountType(type).empty()) a_aGrantedAccountTypes.push_back(type);
  }
  collectionLikes->reloadData();
  animateLikes(view()->bounds().height() - viewLikes->frame().height(), 1);
}

void SVShareViewController::hideLikes(platform::Control&) {
  // The container's height is the y where loadLikeInterface first put the panel. With no container
  // the panel keeps its present y and just the dimming fades.
  const float bottom =
      viewLikes->superview() ? viewLikes->superview()->frame().height() : viewLikes->frame().y();
  animateLikes(bottom, 0);
}

void SVShareViewController::animateLikes(float panelY, float dimming) {
  // A new slide starts from where the previous one was headed, as on the phone.
  if (likesAnimation_) likesAnimation_->finish();
  const Rect panel = viewLikes->frame();
  // Each change names both a frame and an alpha, so the panel is given its current alpha and the
  // layer its current frame to leave those as they are.
  likesAnimation_ = std::make_unique<SVViewAnimation>(
      std::vector<SVViewAnimation::Change>{
          {viewLikes, Rect(panel.x(), panelY, panel.width(), panel.height()), viewLikes->alpha()},
          {butLikesBackground, butLikesBackground->frame(), dimming}},
      kPanelAnimationDuration);
}

void SVShareViewController::pressLike(platform::Control&) {
  // The marker item is what SVLikeActivity::canPerformWithActivityItems looks for. The cast to the
  // base pointer makes the variant hold the type that method asks for.
  platform::ActivityItems items{
      std::shared_ptr<const platform::ActivityObject>(SVLikeActivityItem::item())};
  std::vector<std::shared_ptr<platform::Activity>> activities{
      SVFacebookLikeActivity::activityWithAppIdKey(kMakerAppIdKey, kMakerFacebookPage),
      SVTwitterLikeActivity::activityWithTarget(kMakerTwitterUser),
      SVWeiboLikeActivity::activityWithTarget(kMakerWeiboUser)};
  std::string error;
  auto sheet = platform::ShareSheet::create(std::move(items), std::move(activities), &error);
  if (!sheet) {
    platform::Log::system("WARNING: the follow-us sheet cannot be shown: " + error);
    return;
  }
  sheet->setExcludedActivityTypes(
      {platform::activity_type::kPrint, platform::activity_type::kCopyToPasteboard,
       platform::activity_type::kAssignToContact, platform::activity_type::kSaveToCameraRoll});
  showShareSheetCompletion(sheet);
}

void SVShareViewController::showShareSheetCompletion(
    const std::shared_ptr<platform::ShareSheet>& sheet) {
  const auto weak = platform::weakSelf(this);
  std::weak_ptr<platform::ShareSheet> weakSheet = sheet;
  // The completion handler is attached once present calls back. Both references are weak, so
  // neither callback keeps the sheet or the screen alive, and a result that arrives after the
  // screen has gone is logged but shows no message.
  sheet->present(true, [weak, weakSheet] {
    auto presented = weakSheet.lock();
    if (!presented) return;
    presented->setCompletionHandler([weak](const std::optional<std::string>& type, bool completed) {
      platform::Log::system(platform::format("%@", {orNull(type)}));
      if (auto self = weak.lock()) self->activityDependantMessages(type, completed);
    });
  });
}

// Trims a margin off the view, wider when there is a ghost: a 320 by 568 view gives (15, 20, 290,
// 528) with one and (10, 10, 300, 548) without.
platform::Rect SVShareViewController::cropRect() {
  const Rect bounds = view()->bounds();
  if (ghost) {
    platform::Log::system("Ghost in image");
    return Rect(15, 20, bounds.width() - 30, bounds.height() - 40);
  }
  platform::Log::system("No ghost in image");
  return Rect(10, 10, bounds.width() - 20, bounds.height() - 20);
}

std::string SVShareViewController::shareText() {
  const platform::DateFormatter formatter(localized("partage_initialText_DateFormat"));
  return platform::format(localized("partage_initialText"),
                          {formatter.stringFromDate(platform::Clock::absoluteNow())});
}

void SVShareViewController::shareIt(platform::Control&) {
  auto share = shareButton.lock();
  auto back = backImage.lock();
  auto like = likeButton.lock();
  // The casts give the list one element type. The weak fields may lock to null, hence the test in
  // the loop.
  for (platform::View* v :
       {static_cast<platform::View*>(share.get()), static_cast<platform::View*>(back.get()),
        static_cast<platform::View*>(lblSave.get()), static_cast<platform::View*>(like.get())}) {
    if (v) v->setHidden(true);
  }
  // The picture to be shared replaces the preview for the snapshot; the swap must come before
  // render, which draws the view as it stands.
  imgPreviewCapture->setImage(image);

  const Rect crop = cropRect();
  std::string error;
  const auto snapshot = platform::ViewSnapshot::render(*view(), &error);

  // Controls and preview come back before any early return, so a failed snapshot or sheet cannot
  // leave the screen without buttons. lblSave stays hidden until the next message.
  for (platform::View* v :
       {static_cast<platform::View*>(share.get()), static_cast<platform::View*>(back.get()),
        static_cast<platform::View*>(like.get())}) {
    if (v) v->setHidden(false);
  }
  imgPreviewCapture->setImage(imagePreviewCapture);

  platform::ActivityItems items;
  if (snapshot) {
    items.emplace_back(imageByCropping(*snapshot, crop));
  } else {
    platform::Log::system("WARNING: no snapshot of the screen: " + error);
  }
  items.emplace_back(shareText());
  auto sheet = platform::ShareSheet::create(std::move(items), {}, &error);
  if (!sheet) {
    platform::Log::system("WARNING: the share sheet cannot be shown: " + error);
    return;
  }
  showShareSheetCompletion(sheet);
}

std::shared_ptr<const platform::Image> SVShareViewController::imageByCropping(
    const platform::Image& source, const platform::Rect& rect) {
  const cv::Rect wanted(static_cast<int>(rect.x()), static_cast<int>(rect.y()),
                        static_cast<int>(rect.width()), static_cast<int>(rect.height()));
  // Intersecting with the image's own rectangle keeps the crop inside the pixels, where OpenCV
  // would otherwise throw: (10, 10, 300, 548) on a 200 by 200 image becomes (10, 10, 190, 190).
  const cv::Rect area = wanted & cv::Rect(cv::Point(), source.pixels().size());
  // No overlap gives an empty image instead of null, so the caller can use the pointer without a
  // test.
  if (area.empty()) return std::make_shared<const platform::Image>();
  // A cv::Mat region shares its memory with the source; clone gives the result pixels of its own,
  // free of the snapshot and in one continuous block.
  return std::make_shared<const platform::Image>(source.pixels()(area).clone());
}

void SVShareViewController::eventShareFacebook(platform::Control&) {
  eventShare(composerFor(platform::social::kFacebook, "Facebook"));
}

void SVShareViewController::eventShareTwitter(platform::Control&) {
  eventShare(composerFor(platform::social::kTwitter, "Twitter"));
}

void SVShareViewController::eventShareSinaWeibo(platform::Control&) {
  eventShare(composerFor(platform::social::kSinaWeibo, "Weibo"));
}

// `serviceType` selects the composer, while `network` is used just for the message. A null result
// passes on to eventShare, which returns at once.
std::shared_ptr<platform::Composer> SVShareViewController::composerFor(const char* serviceType,
                                                                       const char* network) {
  auto composer = platform::Composer::composeViewControllerForServiceType(serviceType, nullptr);
  // Without an account the platform offers no composer: say how to add one, or the button
  // would seem dead.
  if (!composer) showStatus(platform::format(localized("share_no_account"), {network}), 4.0);
  return composer;
}

void SVShareViewController::eventShare(const std::shared_ptr<platform::Composer>& composer) {
  if (!composer) return;
  // A refused image is logged and the post goes on with the text.
  platform::Log::system(composer->addImage(image) ? "addImage sucess" : "addImage fail");
  composer->setInitialText(shareText());
  const std::string url = localized("partage_url");
  if (!url.empty()) composer->addURL(url);
  composer->setCompletionHandler([](platform::Composer::Result result) {
    platform::Log::system(result == platform::Composer::Result::Done
                              ? "SLComposeViewControllerResultDone"
                              : "SLComposeViewControllerResultCancelled");
  });
  composer->present(true);
}

void SVShareViewController::eventSave(platform::Control&) {
  std::string error;
  auto album = platform::PhotoAlbum::create(&error);
  if (!album) {
    // The string becomes a present optional, so this counts as a failure even if the text is
    // empty.
    imageDidFinishSaving(error, "");
    return;
  }
  const auto weak = platform::weakSelf(this);
  // Without a picture an empty Image is passed, since dereferencing the null pointer would be
  // undefined. The location is copied into the handler, which then does not depend on the local
  // album.
  album->saveImage(image ? *image : platform::Image(),
                   [weak, where = album->location()](const std::optional<std::string>& failure) {
                     if (auto self = weak.lock()) self->imageDidFinishSaving(failure, where);
                   });
}

void SVShareViewController::imageDidFinishSaving(const std::optional<std::string>& errorDescription,
                                                 const std::string& where) {
  // The optional itself marks failure: present means an alert with its text, absent means a saved
  // picture and a message for 2 seconds.
  if (errorDescription) {
    std::make_shared<platform::AlertView>(localized("alert_error"), *errorDescription,
                                          std::weak_ptr<platform::AlertViewDelegate>(),
                                          localized("alert_ok"), std::vector<std::string>{})
        ->show();
  } else {
    // The label may still hold an earlier sheet's result; a save says it saved, and where.
    showStatus(platform::format(localized("share_camera_where"), {where}), 2.0);
  }
  platform::Log::system(platform::format("%@", {orNull(errorDescription)}));
}

// Builds the message key in steps. A completed save to the camera roll gives "share_camera", or
// "share_camera_not_authorized" in an alert when the album is missing or not authorized; a failed
// one gives "share_camera_fail" or "share_camera_fail_not_authorized". Other activities start from
// "share_other" and skip the authorization check.
void SVShareViewController::activityDependantMessages(
    const std::optional<std::string>& activityType, bool completed) {
  std::string key = "share_other";
  bool authorized = true;
  if (activityType == std::string(platform::activity_type::kSaveToCameraRoll)) {
    key = "share_camera";
    auto album = platform::PhotoAlbum::create(nullptr);
    authorized = album && album->authorizationStatus() ==
                              platform::PhotoAlbum::AuthorizationStatus::Authorized;
  }
  if (completed) {
    platform::Log::system("It worked");
  } else {
    platform::Log::system("It didn't work");
    key = platform::format("%@_%@", {key, "fail"});
  }
  // A follow that failed is no picture left unshared: name the network it failed on.
  const std::string follow = ".likeOn";
  // npos also stands for a missing type. In "x.likeOnTwitter" the match is at 1 and 7 characters
  // long, so substr(8) below gives "Twitter".
  const auto at = activityType ? activityType->rfind(follow) : std::string::npos;
  if (!completed && at != std::string::npos) {
    showStatus(
        platform::format(localized("share_like_fail"), {activityType->substr(at + follow.size())}),
        4.0);
    return;
  }
  if (authorized) {
    showStatus(localized(key), 4.0);
    return;
  }
  std::make_shared<platform::AlertView>(
      localized("share_attention"), localized(platform::format("%@_%@", {key, "not_authorized"})),
      std::weak_ptr<platform::AlertViewDelegate>(), localized("share_close"),
      std::vector<std::string>{})
      ->show();
}

void SVShareViewController::showStatus(const std::string& text, double seconds) {
  lblSave->setText(text);
  lblSave->setHidden(false);
  hideStatusLater(seconds);
}

// Each message hides the label after its own delay, even if a newer message is showing.
void SVShareViewController::hideStatusLater(double seconds) {
  const auto weak = platform::weakSelf(this);
  // If the screen closes before the delay ends, the lock fails and the task does nothing.
  platform::RunLoop::performAfter(seconds, [weak] {
    if (auto self = weak.lock()) self->lblSave->setHidden(true);
  });
}
