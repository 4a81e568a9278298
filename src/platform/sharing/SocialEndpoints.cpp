#include "platform/sharing/SocialNetwork.h"
#include "platform/system/UserDefaults.h"

namespace platform {

std::string SocialEndpoints::apiBase(const std::string& network) {
  if (auto configured = UserDefaults::standard().stringForKey(settingKey(network))) {
    if (!configured->empty()) return *configured;
  }
  if (network == social::kFacebook) return "https://graph.facebook.com";
  if (network == social::kTwitter) return "https://api.twitter.com";
  return "https://api.weibo.com";
}

}  // namespace platform
