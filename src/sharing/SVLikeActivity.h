#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/sharing/Activity.h"
#include "platform/sharing/SocialAccount.h"

// Base of the follow-us activities. Keeps the account-based follow flow: access to the user's
// account of the activity's network, then a follow request signed with it (likeOnAccount).
class SVLikeActivity : public platform::Activity {
 public:
  // The reverse-domain prefix of the follow activities' types.
  static constexpr const char* kActivityTypePrefix = "net.umbrascope.app";

  // The account type the flow asks for; none for the base.
  virtual std::optional<std::string> ACAccountTypeIdentifier() const { return std::nullopt; }

  std::string activityType() const override { return {}; }
  std::string activityTitle() const override { return {}; }
  std::shared_ptr<const platform::Image> activityImage() const override { return nullptr; }
  // True when an SVLikeActivityItem is among the items.
  bool canPerformWithActivityItems(const platform::ActivityItems& items) const override;
  void performActivity() override { performActivityWithOptions({}); }

  void performActivityWithOptions(const std::map<std::string, std::string>& options);
  virtual void likeOnAccount(const platform::SocialAccount& account);
  // Tells the sheet on the main thread, waiting for it when called from another thread.
  void activityDidFinish(bool completed) override;
  void _activityDidFinish(double completed);

  // The log line for an account-store error code (empty for unknown codes or no error).
  static std::string accountErrorMessage(std::optional<int> code);
  // Which of a network's four image names fits the device: pad before 7.0, pad, phone before
  // 7.0, phone.
  static const std::string& imageNameFor(const std::array<std::string, 4>& names, bool isPad,
                                         const std::string& systemVersion);
  // Compares dotted version texts number by number ("10.0" is above "7.0").
  static int compareVersions(const std::string& a, const std::string& b);

 protected:
  // The platform UI toolkit's word for `word`, else the localised text under `key`, else `word`.
  static std::string titleFor(const std::string& word, const std::string& key);
  static std::shared_ptr<const platform::Image> imageFor(const std::array<std::string, 4>& names);
  // Opens the application address, else the web address; answers whether one opened.
  static bool openApplicationURL(const std::optional<std::string>& applicationURL,
                                 const std::string& webURL);
};
