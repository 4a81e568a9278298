/*
 * Builds an HTTP request from a method, an address and form parameters, and sends it on a detached
 * thread. The request is assembled only once that thread runs, from the object's own fields, so an
 * account must be set before sending and left alone afterwards. The service type has no influence
 * on what is sent.
 */
#include "platform/sharing/SocialRequest.h"

#include "platform/exec/Threads.h"

namespace platform {

std::shared_ptr<SocialRequest> SocialRequest::requestForServiceType(std::string serviceType,
                                                                    std::string method,
                                                                    std::string url,
                                                                    Parameters parameters) {
  return std::make_shared<SocialRequest>(std::move(serviceType), std::move(method), std::move(url),
                                         std::move(parameters));
}

SocialRequest::SocialRequest(std::string serviceType, std::string method, std::string url,
                             Parameters parameters)
    : serviceType_(std::move(serviceType)),
      method_(std::move(method)),
      url_(std::move(url)),
      parameters_(std::move(parameters)) {}

HttpRequest SocialRequest::preparedRequest() const {
  HttpRequest request;
  request.method = method_;
  request.url = url_;
  const std::string form = HttpClient::formEncode(parameters_);
  if (method_ == "GET") {
    // An address ending in ?a=1 with the parameter b=2 becomes ?a=1&b=2; without parameters it
    // stays as it was.
    if (!form.empty()) request.url += (url_.find('?') == std::string::npos ? "?" : "&") + form;
  } else {
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.body = form;
  }
  if (account_ && !account_->credential.oauthToken.empty()) {
    request.headers.emplace_back("Authorization", "Bearer " + account_->credential.oauthToken);
  }
  return request;
}

void SocialRequest::performRequestWithHandler(Handler handler) {
  // The captured shared pointer keeps the request alive until the handler has returned;
  // shared_from_this throws unless a shared_ptr already owns the object.
  Thread::detach("social request", [self = shared_from_this(), handler = std::move(handler)] {
    std::string error;
    const auto client = HttpClient::create(&error);
    if (!client) {
      handler({}, std::nullopt, error);
      return;
    }
    const HttpResponse response = client->send(self->preparedRequest());
    handler(response.body, response, response.error);
  });
}

}  // namespace platform
