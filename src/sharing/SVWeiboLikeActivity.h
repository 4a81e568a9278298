#pragma once

#include <cstdint>
#include <memory>

#include "sharing/SVLikeActivity.h"

// Takes the user to the maker's Sina Weibo page on the web. Needs the follow-us marker item.
class SVWeiboLikeActivity : public SVLikeActivity {
 public:
  explicit SVWeiboLikeActivity(std::int64_t target) : target_(target) {}
  static std::shared_ptr<SVWeiboLikeActivity> activityWithTarget(std::int64_t target) {
    return std::make_shared<SVWeiboLikeActivity>(target);
  }

  std::int64_t target() const { return target_; }
  void setTarget(std::int64_t target) { target_ = target; }

  std::optional<std::string> ACAccountTypeIdentifier() const override;
  std::string activityType() const override;
  std::string activityTitle() const override;
  std::shared_ptr<const platform::Image> activityImage() const override;
  void performActivity() override;

 private:
  std::int64_t target_;
};
