// The accounts file: a usable file gives one account per object listed under a network, with
// texts only from text fields; anything else gives no accounts.
#include <sys/stat.h>

#include <cstdint>
#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "platform/Platform.h"
#include "platform/sharing/AccountStore.h"
#include "platform/system/Log.h"

namespace {

// A machine whose accounts are in one file.
class AccountsPlatform : public platform::Platform {
 public:
  explicit AccountsPlatform(std::filesystem::path file) : file_(std::move(file)) {}
  std::optional<std::filesystem::path> accountsFile() const override { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Log::setConsoleEcho(false, false);
  const auto file = ScratchFolder::write("accounts.json", data, size);
  ::chmod(file.c_str(), 0600);  // the store ignores a file that others can read
  const platform::ScopedPlatform installed(std::make_shared<AccountsPlatform>(file));
  const platform::AccountStore store;

  const auto json = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) {
    FUZZ_CHECK(
        store.accountsWithAccountType(store.accountTypeWithAccountTypeIdentifier("")).empty());
    return 0;
  }
  for (const auto& [network, list] : json.items()) {
    std::size_t listed = 0;
    if (list.is_array()) {
      for (const auto& entry : list) listed += entry.is_object() ? 1 : 0;
    }
    const auto accounts =
        store.accountsWithAccountType(store.accountTypeWithAccountTypeIdentifier(network));
    FUZZ_CHECK(accounts.size() == listed);
    for (const auto& account : accounts) FUZZ_CHECK(account.accountType == network);
  }
  return 0;
}
