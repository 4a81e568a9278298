#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sharing/AccountStore.h"
#include "platform/sharing/Composer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "sharing/SVViewAnimation.h"

class SVGhost;

namespace platform {
class Image;
class ShareSheet;
}  // namespace platform

// Shows a picture taken on the observer screen and shares it: the share sheet (a cropped
// snapshot of the screen with a dated text), direct posts, saving to the photo album, and the
// follow-us sheet. Results appear in a status label. The operations are split by concern over
// several source files.
class SVShareViewController : public platform::ViewController {
 public:
  // The maker's identity on the social networks, given to the follow-us activities.
  static constexpr const char* kMakerAppIdKey = "umbrascope-desktop";
  static constexpr std::int64_t kMakerFacebookPage = 100086420135791;
  static constexpr std::int64_t kMakerTwitterUser = 1389456270981234567;
  static constexpr std::int64_t kMakerWeiboUser = 7301234567;

  // Life cycle (SVShareViewController.cpp).
  std::string screenName() const override { return "share"; }
  void viewDidLoad() override;

  // The share sheet (SVShareViewController+Sheet.cpp).
  void shareIt(platform::Control& sender);
  void activityDependantMessages(const std::optional<std::string>& activityType, bool completed);
  static std::shared_ptr<const platform::Image> imageByCropping(const platform::Image& image,
                                                                const platform::Rect& rect);
  // The rectangle of the screen that the share sheet shares.
  platform::Rect cropRect();
  // The dated share text.
  static std::string shareText();

  // Direct posts (SVShareViewController+Posting.cpp).
  void eventShareFacebook(platform::Control& sender);
  void eventShareTwitter(platform::Control& sender);
  void eventShareSinaWeibo(platform::Control& sender);
  void eventShare(const std::shared_ptr<platform::Composer>& composer);
  // The platform's composer for a network, or nothing with the status saying why.
  std::shared_ptr<platform::Composer> composerFor(const char* serviceType, const char* network);

  // Saving to the photo album (SVShareViewController+Saving.cpp).
  void eventSave(platform::Control& sender);
  // `where`: the album's location, named by the message of a saved picture.
  void imageDidFinishSaving(const std::optional<std::string>& errorDescription,
                            const std::string& where);

  // The follow-us sheet and the like panel (SVShareViewController+Follow.cpp).
  void pressLike(platform::Control& sender);
  void _pressLike(platform::Control& sender);
  void hideLikes(platform::Control& sender);
  int numberOfSectionsInCollectionView() const { return 1; }
  int collectionViewNumberOfItemsInSection(int section) const;
  std::shared_ptr<platform::View> collectionViewCellForItem(int index) const;

  // The like panel, laid out by the scene (SVShareViewController+Scene.cpp).
  void loadLikeInterface();

  // Fields, in the order the screen declares them.
  std::vector<platform::AccountStore::AccountType> a_aGrantedAccountTypes;
  std::shared_ptr<SVGhost> ghost;
  std::shared_ptr<platform::ImageView> imgPreviewCapture;
  std::shared_ptr<const platform::Image> imagePreviewCapture;
  std::shared_ptr<const platform::Image> image;
  std::shared_ptr<platform::Button> butFacebook;
  std::shared_ptr<platform::Button> butTwitter;
  std::weak_ptr<platform::Button> shareButton;
  std::weak_ptr<platform::Button> likeButton;
  std::weak_ptr<platform::ImageView> backImage;
  std::shared_ptr<platform::Button> butSave;
  std::shared_ptr<platform::Label> lblSave;
  std::shared_ptr<platform::View> viewLikes;
  std::shared_ptr<platform::CollectionView> collectionLikes;
  std::shared_ptr<platform::Button> butLikesBackground;

  static constexpr double kPanelAnimationDuration = 0.2;

 protected:
  // The screen's views (SVShareViewController+Scene.cpp).
  void loadScene(platform::View& root) override;

 private:
  std::unique_ptr<SVViewAnimation> likesAnimation_;
  // Runs `action` on this screen if it still exists.
  platform::Control::Action bind(void (SVShareViewController::*action)(platform::Control&));
  // Shows a result in the status label for `seconds`.
  void showStatus(const std::string& text, double seconds);
  void hideStatusLater(double seconds);
  static std::string localized(const std::string& key);
  // Logs a result's text, "(null)" for none.
  static void logResult(const std::optional<std::string>& text);
  // Slides the like panel to `panelY` while the dimming layer fades to `dimming`
  // (SVShareViewController+Follow.cpp).
  void animateLikes(float panelY, float dimming);
  // Presents a sheet whose result ends in activityDependantMessages()
  // (SVShareViewController+Sheet.cpp).
  void showShareSheetCompletion(const std::shared_ptr<platform::ShareSheet>& sheet);
};
