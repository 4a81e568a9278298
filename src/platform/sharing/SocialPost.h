#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sharing/SocialAccount.h"
#include "platform/sharing/SocialRequest.h"

namespace platform {

class Image;

// A post to a social network on the user's behalf: the text with its links appended and the
// pictures as base64 PNG, form-encoded and signed with the account.
class SocialPost {
 public:
  static std::shared_ptr<SocialRequest> request(
      const std::string& network, const SocialAccount& account, const std::string& text,
      const std::vector<std::string>& urls,
      const std::vector<std::shared_ptr<const Image>>& images);
  // The path of the posting call of each network.
  static std::string path(const std::string& network);
};

}  // namespace platform
