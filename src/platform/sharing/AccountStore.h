#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sharing/SocialAccount.h"

namespace platform {

// The user's social accounts, read from an accounts file the backend names: a JSON object
// with, per network, a list of accounts {"username", "identifier", "oauthToken"}. The file
// holds secrets, so it is ignored unless only its owner can read it.
class AccountStore {
 public:
  struct AccountType {
    std::string identifier;
    bool operator==(const AccountType&) const = default;
  };
  using Options = std::map<std::string, std::string>;
  // Told on a background thread: whether access is granted, else the error code (1 to 8 as
  // the platform numbers them).
  using AccessCompletion = std::function<void(bool granted, std::optional<int> errorCode)>;

  static constexpr int kErrorUnknown = 1;
  static constexpr int kErrorPermissionDenied = 7;

  // The platform's accounts file; none means there are no accounts.
  static std::optional<std::filesystem::path> accountsFile();

  // Reads the accounts file as it is now.
  AccountStore();

  AccountType accountTypeWithAccountTypeIdentifier(const std::string& identifier) const {
    return {identifier};
  }
  void requestAccessToAccountsWithType(const AccountType& type, const Options& options,
                                       AccessCompletion completion) const;
  std::vector<SocialAccount> accountsWithAccountType(const AccountType& type) const;

 private:
  void load(const std::filesystem::path& file);

  std::vector<SocialAccount> accounts_;
  std::optional<int> failure_;  // why the file could not be used
};

}  // namespace platform
