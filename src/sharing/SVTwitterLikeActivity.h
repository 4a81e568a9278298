#pragma once

#include <cstdint>
#include <memory>

#include "sharing/SVLikeActivity.h"

// Takes the user to the maker's Twitter profile: the Twitter application if it is there, else
// the web page. Needs the follow-us marker item.
class SVTwitterLikeActivity : public SVLikeActivity {
 public:
  explicit SVTwitterLikeActivity(std::int64_t target) : target_(target) {}
  static std::shared_ptr<SVTwitterLikeActivity> activityWithTarget(std::int64_t target) {
    return std::make_shared<SVTwitterLikeActivity>(target);
  }

  std::int64_t target() const { return target_; }
  void setTarget(std::int64_t target) { target_ = target; }

  std::optional<std::string> ACAccountTypeIdentifier() const override;
  std::string activityType() const override;
  std::string activityTitle() const override;
  std::shared_ptr<const platform::Image> activityImage() const override;
  void performActivity() override;
  // Follows the maker with a request signed by the account.
  void likeOnAccount(const platform::SocialAccount& account) override;

 private:
  std::int64_t target_;
};
