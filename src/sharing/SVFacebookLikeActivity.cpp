/*
 * Share-sheet activity for liking a Facebook profile, with two ways to do it. performActivity()
 * opens the profile's page and leaves the like to the user, while likeOnAccount() posts the like
 * itself with the account's token. Both work on target_ and both end in activityDidFinish().
 */
#include "sharing/SVFacebookLikeActivity.h"

#include "platform/sharing/HttpClient.h"
#include "platform/sharing/SocialNetwork.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"

namespace {

const std::array<std::string, 4> kImageNames = {"Icon_Facebook_pad6_60", "Icon_Facebook_pad7_76",
                                                "Icon_Facebook_phone6_43",
                                                "Icon_Facebook_phone7_60"};

}  // namespace

std::optional<std::string> SVFacebookLikeActivity::ACAccountTypeIdentifier() const {
  return platform::social::kFacebook;
}

std::string SVFacebookLikeActivity::activityType() const {
  return std::string(kActivityTypePrefix) + ".likeOnFacebook";
}

std::string SVFacebookLikeActivity::activityTitle() const {
  return titleFor("Facebook", "like_facebook_title");
}

std::shared_ptr<const platform::Image> SVFacebookLikeActivity::activityImage() const {
  return imageFor(kImageNames);
}

// Gives the same profile in two forms, an address with Facebook's own fb scheme and an ordinary
// web page. Whether one could be opened becomes the result of the activity.
void SVFacebookLikeActivity::performActivity() {
  const bool opened = openApplicationURL(
      platform::format("fb://profile/%lld", {target_}),
      platform::format("https://www.facebook.com/profile.php?id=%lld", {target_}));
  activityDidFinish(opened);
}

void SVFacebookLikeActivity::likeOnAccount(const platform::SocialAccount& account) {
  platform::HttpRequest request;
  request.method = "POST";
  // The username goes into the path, so it must not be able to change it.
  request.url =
      platform::SocialEndpoints::apiBase(platform::social::kFacebook) +
      platform::format("/%@/og.likes", {platform::HttpClient::percentEncode(account.username)});
  request.headers.emplace_back("Content-Type", "text/plain");
  // The token and the liked object travel in the body; the URL carries only the username.
  request.body = platform::format("access_token=%@", {account.credential.oauthToken}) +
                 platform::format("&object=%lld", {target_});
  std::string error;
  std::string answer;
  // Without a client the reason is logged and answer stays empty, so the result line below is
  // still written, with nothing after the colon.
  if (auto client = platform::HttpClient::create(&error)) {
    answer = client->send(request).body;
  } else {
    platform::Log::system("WARNING: the like request cannot be sent: " + error);
  }
  platform::Log::system(platform::format("result : %@", {answer}));
  activityDidFinish(true);
}
