/*
 * The constructor reads the accounts once into memory, and later calls consult only that result.
 * Loading either fills the list or records an error code; a missing file does neither, so access
 * is then granted with an empty list. Looking accounts up by type does not depend on access having
 * been requested.
 */
#include "platform/sharing/AccountStore.h"

#include <sys/stat.h>

#include "platform/Platform.h"
#include "platform/exec/Threads.h"
#include "platform/system/Json.h"
#include "platform/system/Log.h"

namespace platform {
namespace {

// The entry must be a JSON object. An absent key or a value that is not a string gives an empty
// string, so an account without a token is still listed.
std::string textField(const nlohmann::json& entry, const char* key) {
  const auto found = entry.find(key);
  return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

std::optional<std::filesystem::path> AccountStore::accountsFile() {
  return Platform::current()->accountsFile();
}

AccountStore::AccountStore() {
  if (auto file = accountsFile()) load(*file);
}

void AccountStore::load(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return;  // no file: no accounts
  // Only a regular file's mode says who reads it (a device's is the device's); anything else
  // is refused as it is read.
  if (S_ISREG(info.st_mode) && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    // Any group or other permission bit leads here, not just reading: 0640 and 0610 are refused,
    // 0600 passes.
    Log::system("WARNING: " + file.string() +
                " can be read by other users; its accounts are not used (chmod 600 it)");
    failure_ = kErrorPermissionDenied;
    return;
  }
  std::string error;
  const auto json = readJsonFile(file, &error);
  if (!json || !json->is_object()) {
    Log::system("WARNING: accounts file " + file.string() + " cannot be used: " + error);
    failure_ = kErrorUnknown;
    return;
  }
  for (const auto& [network, list] : json->items()) {
    // A malformed list or entry is skipped alone; the rest still loads.
    if (!list.is_array()) continue;
    for (const auto& entry : list) {
      if (!entry.is_object()) continue;
      accounts_.push_back({network,
                           textField(entry, "username"),
                           textField(entry, "identifier"),
                           {textField(entry, "oauthToken")}});
    }
  }
}

void AccountStore::requestAccessToAccountsWithType(const AccountType&, const Options&,
                                                   AccessCompletion completion) const {
  // Copied to a local so that the posted task does not touch this store, which may be gone by
  // then.
  const auto failure = failure_;
  // The platform answers on a thread of its own; the caller must not rely on which.
  DispatchQueue::concurrent("accounts")->post([completion = std::move(completion), failure] {
    completion(!failure, failure);
  });
}

std::vector<SocialAccount> AccountStore::accountsWithAccountType(const AccountType& type) const {
  std::vector<SocialAccount> found;
  for (const auto& account : accounts_) {
    if (account.accountType == type.identifier) found.push_back(account);
  }
  return found;
}

}  // namespace platform
