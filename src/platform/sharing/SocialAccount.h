#pragma once

#include <string>

namespace platform {

// A user's account on a social network, as the account store holds it.
struct SocialAccount {
  struct Credential {
    std::string oauthToken;
    // What a log may show of it: never the token.
    std::string description() const;
  };

  std::string accountType;  // a network of SocialNetwork.h
  std::string username;
  std::string identifier;
  Credential credential;
};

}  // namespace platform
