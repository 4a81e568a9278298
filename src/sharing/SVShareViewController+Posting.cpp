#include "platform/sharing/SocialNetwork.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"
#include "sharing/SVShareViewController.h"

void SVShareViewController::eventShareFacebook(platform::Control&) {
  eventShare(composerFor(platform::social::kFacebook, "Facebook"));
}

void SVShareViewController::eventShareTwitter(platform::Control&) {
  eventShare(composerFor(platform::social::kTwitter, "Twitter"));
}

void SVShareViewController::eventShareSinaWeibo(platform::Control&) {
  eventShare(composerFor(platform::social::kSinaWeibo, "Weibo"));
}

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
