#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sharing/SVLikeActivity.h"

// Takes the user to the maker's Facebook page: the Facebook application if it is there, else
// the web page.
class SVFacebookLikeActivity : public SVLikeActivity {
 public:
  SVFacebookLikeActivity(std::string appIdKey, std::int64_t target)
      : appIdKey_(std::move(appIdKey)), target_(target) {}
  static std::shared_ptr<SVFacebookLikeActivity> activityWithAppIdKey(std::string appIdKey,
                                                                      std::int64_t target) {
    return std::make_shared<SVFacebookLikeActivity>(std::move(appIdKey), target);
  }

  const std::string& appIdKey() const { return appIdKey_; }
  void setAppIdKey(std::string appIdKey) { appIdKey_ = std::move(appIdKey); }
  std::int64_t target() const { return target_; }
  void setTarget(std::int64_t target) { target_ = target; }

  std::optional<std::string> ACAccountTypeIdentifier() const override;
  std::string activityType() const override;
  std::string activityTitle() const override;
  std::shared_ptr<const platform::Image> activityImage() const override;
  bool canPerformWithActivityItems(const platform::ActivityItems&) const override { return true; }
  void performActivity() override;
  // Likes the page on the account's behalf through the graph interface.
  void likeOnAccount(const platform::SocialAccount& account) override;

 private:
  std::string appIdKey_;  // kept for the maker; the activity does not read it
  std::int64_t target_;
};
