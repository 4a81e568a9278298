#include "platform/sharing/Activity.h"
#include "platform/sharing/ShareSheet.h"
#include "platform/sharing/SocialNetwork.h"
#include "platform/system/Log.h"
#include "platform/ui/Theme.h"
#include "sharing/SVFacebookLikeActivity.h"
#include "sharing/SVLikeActivityItem.h"
#include "sharing/SVLikeCell.h"
#include "sharing/SVShareViewController.h"
#include "sharing/SVTwitterLikeActivity.h"
#include "sharing/SVWeiboLikeActivity.h"

namespace {

using platform::Rect;
namespace theme = platform::theme;

}  // namespace

void SVShareViewController::pressLike(platform::Control&) {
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
  const float bottom =
      viewLikes->superview() ? viewLikes->superview()->frame().height() : viewLikes->frame().y();
  animateLikes(bottom, 0);
}

void SVShareViewController::animateLikes(float panelY, float dimming) {
  // A new slide starts from where the previous one was headed, as on the phone.
  if (likesAnimation_) likesAnimation_->finish();
  const Rect panel = viewLikes->frame();
  likesAnimation_ = std::make_unique<SVViewAnimation>(
      std::vector<SVViewAnimation::Change>{
          {viewLikes, Rect(panel.x(), panelY, panel.width(), panel.height()), viewLikes->alpha()},
          {butLikesBackground, butLikesBackground->frame(), dimming}},
      kPanelAnimationDuration);
}

int SVShareViewController::collectionViewNumberOfItemsInSection(int) const {
  return static_cast<int>(a_aGrantedAccountTypes.size());
}

std::shared_ptr<platform::View> SVShareViewController::collectionViewCellForItem(int) const {
  auto cell = std::make_shared<SVLikeCell>(Rect(0, 0, 70, 90));
  cell->setBackgroundColor(theme::kAccent);
  return cell;
}
