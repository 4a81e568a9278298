/*
 * Builds the request that publishes a post, and returns it with its account set but not sent. Text
 * and links are joined into one status parameter, each picture becomes a media parameter of its
 * own, and the network selects the path added to the API base.
 */
#include "platform/sharing/SocialPost.h"

#include "platform/imaging/Image.h"
#include "platform/sharing/FolderPhotoAlbum.h"
#include "platform/sharing/SocialNetwork.h"

namespace platform {
namespace {

std::string base64(const std::string& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Three bytes form a 24-bit number that is cut into four 6-bit indexes: "Man" gives 19, 22, 5
  // and 46, hence "TWFu".
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63],
            kAlphabet[n & 63]};
  }
  // One or two bytes are left over. Missing bits count as zero and "=" fills the group to four
  // characters: "M" becomes "TQ==", "Ma" becomes "TWE=".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

std::string SocialPost::path(const std::string& network) {
  if (network == social::kFacebook) return "/me/photos";
  if (network == social::kTwitter) return "/1.1/statuses/update_with_media.json";
  return "/2/statuses/share.json";
}

std::shared_ptr<SocialRequest> SocialPost::request(
    const std::string& network, const SocialAccount& account, const std::string& text,
    const std::vector<std::string>& urls, const std::vector<std::shared_ptr<const Image>>& images) {
  std::string status = text;
  for (const auto& url : urls) status += (status.empty() ? "" : " ") + url;
  SocialRequest::Parameters parameters{{"status", status}};
  for (const auto& image : images) {
    // The pointer must not be null. A picture that yields no PNG is left out and the post goes on
    // without it.
    if (auto png = FolderPhotoAlbum::encodePNG(*image))
      parameters.emplace_back("media", base64(*png));
  }
  auto request = SocialRequest::requestForServiceType(
      network, "POST", SocialEndpoints::apiBase(network) + path(network), std::move(parameters));
  request->setAccount(account);
  return request;
}

}  // namespace platform
