#include "platform/exec/SharedSelf.h"
#include "platform/ui/Theme.h"
#include "sharing/SVImageNamed.h"
#include "sharing/SVShareViewController.h"

// The share screen's scene: the picture with the status over it, the share button, the strip
// of post and save buttons under them, and the like panel that slides up over everything.

namespace {

using platform::Rect;
namespace theme = platform::theme;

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

}  // namespace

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
  lblSave->setHidden(true);
  root.addSubview(lblSave);

  auto share =
      makeButton(Rect(110, 418, 120, 40), "shareButton", localized("share_button_title"), nullptr);
  share->setShortcut("H");
  share->addTouchUpInside(bind(&SVShareViewController::shareIt));
  root.addSubview(share);
  shareButton = share;

  // The decorated strip under the picture carries the post and save buttons, so hiding it
  // keeps them out of the shared snapshot.
  auto back = std::make_shared<platform::ImageView>(Rect(0, 468, 320, 100));
  back->setName("backImage");
  back->setBackgroundColor(theme::kPanel);
  root.addSubview(back);
  backImage = back;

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
