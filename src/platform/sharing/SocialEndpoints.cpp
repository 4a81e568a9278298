#include "platform/sharing/HttpClient.h"
#include "platform/sharing/SocialNetwork.h"
#include "platform/system/Log.h"
#include "platform/system/UserDefaults.h"

namespace platform {

namespace {

std::string networkBase(const std::string& network) {
  if (network == social::kFacebook) return "https://graph.facebook.com";
  if (network == social::kTwitter) return "https://api.twitter.com";
  return "https://api.weibo.com";
}

}  // namespace

std::string SocialEndpoints::apiBase(const std::string& network) {
  std::string own = networkBase(network);
  auto configured = UserDefaults::standard().stringForKey(settingKey(network));
  if (!configured || configured->empty() || *configured == own) return own;
  // Requests carry the user's token: a setting may point them at a test server on this
  // machine, never at another host.
  if (HttpClient::isLoopbackURL(*configured)) return *configured;
  Log::system("WARNING: " + settingKey(network) + " ignored, not " + own +
              " nor a loopback address: " + *configured);
  return own;
}

}  // namespace platform
