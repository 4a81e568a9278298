#include "observer/ReviewRequest.h"

#include <memory>

#include "platform/exec/Clock.h"
#include "platform/sharing/UrlOpener.h"
#include "platform/system/Bundle.h"
#include "platform/system/UserDefaults.h"

namespace {

constexpr const char* kReviewedForVersion = "ReviewRequestReviewedForVersion";
constexpr const char* kDontAsk = "ReviewRequestDontAsk";
constexpr const char* kNextTimeToAsk = "ReviewRequestNextTimeToAsk";
constexpr const char* kSessionCount = "ReviewRequestSessionCountSinceLastAsked";
constexpr const char* kPageURL = "ReviewRequestPageURL";
constexpr double kDelay = 82800;  // 23 hours

std::string currentVersion() {
  return platform::Bundle::main().infoValue("CFBundleVersion").value_or("");
}

// The store host and the app's store id are settings: the user defaults may override the
// defaults the bundle carries.
std::string setting(const char* key, const char* fallback) {
  if (auto value = platform::UserDefaults::standard().stringForKey(key)) return *value;
  return platform::Bundle::main().infoValue(key).value_or(fallback);
}

std::shared_ptr<ReviewRequestDelegate>& sharedDelegate() {
  static std::shared_ptr<ReviewRequestDelegate> delegate;
  return delegate;
}

}  // namespace

bool ReviewRequestShouldAsk() {
  auto& defaults = platform::UserDefaults::standard();
  if (defaults.boolForKey(kDontAsk)) return false;
  if (defaults.stringForKey(kReviewedForVersion) == currentVersion()) return false;
  const double now = platform::Clock::absoluteNow();
  if (!defaults.hasKey(kNextTimeToAsk)) {
    defaults.setDouble(kNextTimeToAsk, now + kDelay);
    return false;
  }
  return now >= defaults.doubleForKey(kNextTimeToAsk);
}

bool ReviewRequestCountSession() {
  if (!ReviewRequestShouldAsk()) return false;
  auto& defaults = platform::UserDefaults::standard();
  const auto count = defaults.integerForKey(kSessionCount);
  defaults.setInteger(kSessionCount, count + 1);
  return count > 2;
}

void ReviewRequestShowAlert() {
  auto& delegate = sharedDelegate();
  if (!delegate) delegate = std::make_shared<ReviewRequestDelegate>();
  // One prompt at a time: each ghost death while it waits for an answer would stack another.
  if (const auto shown = delegate->shown.lock();
      shown && platform::AlertCenter::current()->isPresenting(*shown)) {
    return;
  }
  // The English texts are the prompt's own words, kept in the English locale.
  const auto& bundle = platform::Bundle::main();
  auto alert = std::make_shared<platform::AlertView>(
      bundle.localizedText("review_title"), bundle.localizedText("review_message"), delegate,
      bundle.localizedText("review_later"),
      std::vector<std::string>{bundle.localizedText("review_rate"),
                               bundle.localizedText("review_never")});
  delegate->shown = alert;
  alert->show();
}

std::string ReviewRequestStoreURL() {
  // The project's own review page, which the build names in the bundle; a user default can
  // point elsewhere. Without one, the store address that older settings describe.
  if (auto page = platform::UserDefaults::standard().stringForKey(kPageURL); page && !page->empty())
    return *page;
  if (auto page = platform::Bundle::main().infoValue(kPageURL); page && !page->empty())
    return *page;
  return "itms-apps://" + setting("ReviewRequestStoreHost", "itunes.apple.com") +
         "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" +
         setting("ReviewRequestStoreId", "0");
}

void ReviewRequestDelegate::alertViewDidDismiss(platform::AlertView&, int buttonIndex) {
  auto& defaults = platform::UserDefaults::standard();
  if (buttonIndex == 0) {
    defaults.setDouble(kNextTimeToAsk, platform::Clock::absoluteNow() + kDelay);
  } else if (buttonIndex == 1) {
    defaults.setString(kReviewedForVersion, currentVersion());
    const std::string url = ReviewRequestStoreURL();
    // A desktop has no store app for the itms-apps scheme: the same page on the web serves.
    if (!platform::UrlOpener::openURL(url) && url.rfind("itms-apps://", 0) == 0) {
      platform::UrlOpener::openURL("https" + url.substr(url.find("://")));
    }
  } else if (buttonIndex == 2) {
    defaults.setBool(kDontAsk, true);
  }
  defaults.setInteger(kSessionCount, 0);
}
