#include "platform/sharing/HttpClient.h"

#include "platform/Platform.h"

namespace platform {
namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::shared_ptr<HttpClient> HttpClient::create(std::string* error) {
  return Platform::current()->createHttpClient(error);
}

bool HttpClient::isAllowedURL(const std::string& url) {
  if (startsWith(url, "https://")) return true;
  for (const char* loopback : {"http://127.0.0.1:", "http://127.0.0.1/", "http://[::1]:",
                               "http://[::1]/", "http://localhost:", "http://localhost/"}) {
    if (startsWith(url, loopback)) return true;
  }
  return false;
}

std::string HttpClient::percentEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string HttpClient::formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += percentEncode(name) + '=' + percentEncode(value);
  }
  return out;
}

}  // namespace platform
