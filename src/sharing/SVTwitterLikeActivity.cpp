/*
 * Takes the user to the Twitter account whose numeric id is target_, or follows that account
 * through Twitter's web API. performActivity opens an address and reports the outcome straight
 * away, while likeOnAccount posts a request and reports from its handler once that runs. Both read
 * target_ when called, so a change made by setTarget counts from the next call.
 */
#include "sharing/SVTwitterLikeActivity.h"

#include <nlohmann/json.hpp>

#include "platform/exec/SharedSelf.h"
#include "platform/sharing/SocialNetwork.h"
#include "platform/sharing/SocialRequest.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"

namespace {

const std::array<std::string, 4> kImageNames = {"Icon_Twitter_pad6_60", "Icon_Twitter_pad7_76",
                                                "Icon_Twitter_phone6_43", "Icon_Twitter_phone7_60"};

// The answer as a JSON value (a bare value at the top level is accepted), or "(null)".
std::string parsedAnswer(const std::string& data) {
  // The false turns exceptions off, so malformed text gives a discarded value to test for instead
  // of a throw.
  const auto json = nlohmann::json::parse(data, nullptr, false);
  return json.is_discarded() ? std::string("(null)") : json.dump();
}

}  // namespace

std::optional<std::string> SVTwitterLikeActivity::ACAccountTypeIdentifier() const {
  return platform::social::kTwitter;
}

std::string SVTwitterLikeActivity::activityType() const {
  return std::string(kActivityTypePrefix) + ".likeOnTwitter";
}

std::string SVTwitterLikeActivity::activityTitle() const {
  return titleFor("Twitter", "like_twitter_title");
}

std::shared_ptr<const platform::Image> SVTwitterLikeActivity::activityImage() const {
  return imageFor(kImageNames);
}

void SVTwitterLikeActivity::performActivity() {
  const bool opened = openApplicationURL(
      platform::format("twitter://user?id=%lld", {target_}),
      platform::format("https://twitter.com/account/redirect_by_id/%lld", {target_}));
  activityDidFinish(opened);
}

void SVTwitterLikeActivity::likeOnAccount(const platform::SocialAccount& account) {
  // The id travels as decimal text: a target of 12 is sent as user_id "12".
  auto request = platform::SocialRequest::requestForServiceType(
      platform::social::kTwitter, "POST",
      platform::SocialEndpoints::apiBase(platform::social::kTwitter) +
          "/1.1/friendships/create.json",
      {{"user_id", platform::format("%lld", {target_})}, {"follow", "true"}});
  request->setAccount(account);
  // The handler's copy of this pointer keeps the activity alive until the answer arrives; a bare
  // this could dangle by then.
  auto self = platform::sharedSelf(this);
  request->performRequestWithHandler([self](const std::string& data,
                                            const std::optional<platform::HttpResponse>& response,
                                            const std::optional<std::string>& error) {
    // A missing response or error is logged as "(null)".
    platform::Log::system(platform::format(
        "%@ %@", {response ? response->url : std::string("(null)"), error.value_or("(null)")}));
    platform::Log::system(platform::format("%@", {parsedAnswer(data)}));
    self->activityDidFinish(true);
  });
}
