/*
 * Runs the account-based follow flow shared by the network activities and supplies their helpers
 * for titles, pictures and addresses. performActivityWithOptions asks the account store for
 * access, and its completion either ends the activity as failed or hands the last account to
 * likeOnAccount, which then has the duty to report the end. Reports go through activityDidFinish,
 * which moves to the main thread when needed. The picture helpers pick one of four names by
 * comparing version numbers.
 */
#include "sharing/SVLikeActivity.h"

#include <memory>
#include <sstream>
#include <variant>

#include "platform/exec/RunLoop.h"
#include "platform/exec/SharedSelf.h"
#include "platform/sharing/AccountStore.h"
#include "platform/sharing/UrlOpener.h"
#include "platform/system/Bundle.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"
#include "sharing/SVImageNamed.h"
#include "sharing/SVLikeActivityItem.h"

namespace {

// The desktop window is a phone on a current system.
constexpr bool kDeviceIsPad = false;
constexpr const char* kSystemVersion = "17.0";

// Each dot-separated part gives one number read from its leading digits: "17.0" gives {17, 0},
// "7.1b" gives {7, 1}, and a part with no leading digit counts as 0.
std::vector<long long> versionNumbers(const std::string& version) {
  std::vector<long long> numbers;
  std::istringstream in(version);
  std::string part;
  while (std::getline(in, part, '.')) {
    long long value = 0;
    for (const char c : part) {
      if (c < '0' || c > '9') break;
      value = value * 10 + (c - '0');
      // Stops once the value passes 1000000000, so the next multiplication by 10 cannot overflow a
      // long long.
      if (value > 1000000000) break;
    }
    numbers.push_back(value);
  }
  return numbers;
}

}  // namespace

bool SVLikeActivity::canPerformWithActivityItems(const platform::ActivityItems& items) const {
  for (const auto& item : items) {
    const auto* object = std::get_if<std::shared_ptr<const platform::ActivityObject>>(&item);
    // An item of another kind leaves `object` null, and a null or unrelated object fails the cast;
    // both are passed over.
    if (object && std::dynamic_pointer_cast<const SVLikeActivityItem>(*object)) return true;
  }
  return false;
}

void SVLikeActivity::performActivityWithOptions(const std::map<std::string, std::string>& options) {
  auto store = std::make_shared<platform::AccountStore>();
  const auto type =
      store->accountTypeWithAccountTypeIdentifier(ACAccountTypeIdentifier().value_or(""));
  auto self = platform::sharedSelf(this);
  // The completion keeps the store, the type and the activity alive until it has run.
  store->requestAccessToAccountsWithType(
      type, options, [self, store, type](bool granted, std::optional<int> errorCode) {
        if (!granted) {
          platform::Log::system(platform::format("%@", {accountErrorMessage(errorCode)}));
          self->activityDidFinish(false);
          return;
        }
        const auto accounts = store->accountsWithAccountType(type);
        if (accounts.empty()) {
          platform::Log::system("No account set");
          self->activityDidFinish(false);
          return;
        }
        // back() needs the empty check above. The reference points into the local `accounts`, so
        // it is valid only until this completion returns.
        const auto& account = accounts.back();
        platform::Log::system(platform::format("%@", {account.username}));
        platform::Log::system(platform::format("%@", {account.credential.description()}));
        platform::Log::system(platform::format("%@", {account.identifier}));
        self->likeOnAccount(account);
      });
}

// The base has nothing to send, so it reports success at once. An override must see to the report
// itself, because the flow does nothing after this call.
void SVLikeActivity::likeOnAccount(const platform::SocialAccount&) { activityDidFinish(true); }

void SVLikeActivity::activityDidFinish(bool completed) {
  if (platform::RunLoop::isMainThread()) {
    platform::Activity::activityDidFinish(completed);
    return;
  }
  // Off the main thread the call goes round once: `completed` travels as 1.0 or 0.0 to
  // _activityDidFinish, which calls back here on the main thread and so reaches the platform's
  // method.
  auto self = platform::sharedSelf(this);
  const double number = completed ? 1.0 : 0.0;
  platform::RunLoop::performOnMain([self, number] { self->_activityDidFinish(number); },
                                   platform::RunLoop::Wait::UntilDone);
}

void SVLikeActivity::_activityDidFinish(double completed) { activityDidFinish(completed != 0); }

std::string SVLikeActivity::accountErrorMessage(std::optional<int> code) {
  switch (code.value_or(0)) {
    case 1:
      return "Unknown error.";
    case 2:
      return "Account wasn't saved because it is missing a required property.";
    case 3:
      return "Account wasn't saved because authentication of the supplied credential failed.";
    case 4:
      return "Account wasn't saved because the account type is invalid.";
    case 5:
      return "Account wasn't added because it already exists.";
    case 6:
      return "Account wasn't deleted because it could not be found.";
    case 7:
      return "The operation didn't complete because the user denied permission.";
    case 8:
      return "The client's access info dictionary has incorrect or missing values.";
    default:
      return {};
  }
}

int SVLikeActivity::compareVersions(const std::string& a, const std::string& b) {
  auto left = versionNumbers(a);
  auto right = versionNumbers(b);
  // The shorter list is filled with zeros so that both can be indexed up to n: "7" equals "7.0",
  // and "6.1.4" against "7.0" compares 6 with 7 and gives -1.
  const std::size_t n = std::max(left.size(), right.size());
  left.resize(n, 0);
  right.resize(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

// The result refers into `names`, so the caller's array must outlive it. Version 7.0 itself counts
// as new: a phone on "17.0" gets names[3].
const std::string& SVLikeActivity::imageNameFor(const std::array<std::string, 4>& names, bool isPad,
                                                const std::string& systemVersion) {
  const bool older = compareVersions(systemVersion, "7.0") < 0;
  if (isPad) return older ? names[0] : names[1];
  return older ? names[2] : names[3];
}

std::string SVLikeActivity::titleFor(const std::string& word, const std::string& key) {
  // The desktop has no UI toolkit bundle with its own words for the networks, so the
  // application's texts come first.
  if (auto text = platform::Bundle::main().localizedInfoValue(key)) return *text;
  return word;
}

std::shared_ptr<const platform::Image> SVLikeActivity::imageFor(
    const std::array<std::string, 4>& names) {
  return SVImageNamed(imageNameFor(names, kDeviceIsPad, kSystemVersion));
}

bool SVLikeActivity::openApplicationURL(const std::optional<std::string>& applicationURL,
                                        const std::string& webURL) {
  if (applicationURL && platform::UrlOpener::openURL(*applicationURL)) return true;
  return platform::UrlOpener::openURL(webURL);
}
