/*
 * Opens the Weibo page of the account whose numeric id is target_ and passes the result of opening
 * it straight to activityDidFinish.
 */
#include "sharing/SVWeiboLikeActivity.h"

#include "platform/sharing/SocialNetwork.h"
#include "platform/system/Format.h"

namespace {

const std::array<std::string, 4> kImageNames = {"Icon_Weibo_pad6_60", "Icon_Weibo_pad7_76",
                                                "Icon_Weibo_phone6_43", "Icon_Weibo_phone7_60"};

}  // namespace

std::optional<std::string> SVWeiboLikeActivity::ACAccountTypeIdentifier() const {
  return platform::social::kSinaWeibo;
}

std::string SVWeiboLikeActivity::activityType() const {
  return std::string(kActivityTypePrefix) + ".likeOnWeibo";
}

std::string SVWeiboLikeActivity::activityTitle() const {
  return titleFor("Weibo", "like_weibo_title");
}

std::shared_ptr<const platform::Image> SVWeiboLikeActivity::activityImage() const {
  return imageFor(kImageNames);
}

void SVWeiboLikeActivity::performActivity() {
  // With std::nullopt for the application address, only the web address is offered; a target of 42
  // gives one ending in /u/42.
  activityDidFinish(
      openApplicationURL(std::nullopt, platform::format("http://weibo.com/u/%lld", {target_})));
}
