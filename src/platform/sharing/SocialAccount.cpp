/*
 * Describes a credential by whether its token is present, without revealing it.
 */
#include "platform/sharing/SocialAccount.h"

namespace platform {

std::string SocialAccount::Credential::description() const {
  return oauthToken.empty() ? "<credential: no token>" : "<credential: oauthToken=<redacted>>";
}

}  // namespace platform
