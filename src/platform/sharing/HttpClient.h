#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  std::string body;
};

struct HttpResponse {
  int statusCode = 0;  // 0 when no whole answer came
  std::string url;     // of the answer
  std::string body;
  std::optional<std::string> error;  // transport failure or HTTP error, in words
};

// Sends HTTP requests. Secrets travel in requests, so a client sends plain HTTP only to the
// loopback interface and everything else over HTTPS with the peer's certificate checked.
class HttpClient {
 public:
  // nullptr, with the reason in `error`, when the platform offers no HTTP.
  [[nodiscard]] static std::shared_ptr<HttpClient> create(std::string* error);

  virtual ~HttpClient() = default;
  // Blocks the calling thread until the answer or the failure; never call it on the main
  // thread.
  virtual HttpResponse send(const HttpRequest& request) = 0;

  // Whether a client may send to `url`: HTTPS anywhere, plain HTTP to loopback only.
  static bool isAllowedURL(const std::string& url);
  // Whether `url` is HTTP or HTTPS to this machine's loopback (127.0.0.1, ::1, localhost).
  static bool isLoopbackURL(const std::string& url);
  // RFC 3986 percent-encoding of everything but the unreserved characters.
  static std::string percentEncode(const std::string& text);
  // "a=1&b=2", names and values percent-encoded.
  static std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);
};

}  // namespace platform
