#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sharing/HttpClient.h"
#include "platform/sharing/SocialAccount.h"

namespace platform {

// A request to a social network's programming interface, signed with one of the user's
// accounts: the account's token goes in the Authorization header, the parameters form-encoded
// in the body (or the query, for GET).
class SocialRequest : public std::enable_shared_from_this<SocialRequest> {
 public:
  using Parameters = std::vector<std::pair<std::string, std::string>>;
  // Told on a background thread: the answer's body, the answer (none when nothing came back)
  // and the failure in words.
  using Handler = std::function<void(const std::string& responseData,
                                     const std::optional<HttpResponse>& response,
                                     const std::optional<std::string>& error)>;

  static std::shared_ptr<SocialRequest> requestForServiceType(std::string serviceType,
                                                              std::string method, std::string url,
                                                              Parameters parameters);

  const std::string& serviceType() const { return serviceType_; }
  void setAccount(SocialAccount account) { account_ = std::move(account); }
  // The HTTP request as it will be sent.
  HttpRequest preparedRequest() const;
  // Sends the request on a background thread of its own and tells the handler there.
  void performRequestWithHandler(Handler handler);

  SocialRequest(std::string serviceType, std::string method, std::string url,
                Parameters parameters);

 private:
  std::string serviceType_;
  std::string method_;
  std::string url_;
  Parameters parameters_;
  std::optional<SocialAccount> account_;
};

}  // namespace platform
