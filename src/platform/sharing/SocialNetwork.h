#pragma once

#include <string>

namespace platform {

// The social networks the platform knows: one identifier names both a network's account type
// and its post service.
namespace social {
inline constexpr const char* kFacebook = "facebook";
inline constexpr const char* kTwitter = "twitter";
inline constexpr const char* kSinaWeibo = "sinaweibo";
}  // namespace social

// Where a network's programming interface answers: a setting per network (so a test can point
// it at a server of its own), the network's public host by default.
class SocialEndpoints {
 public:
  // Scheme and host, without a final slash: "https://graph.facebook.com" by default.
  static std::string apiBase(const std::string& network);
  static std::string settingKey(const std::string& network) { return "SocialEndpoint_" + network; }
};

}  // namespace platform
