/*
 * Decides which addresses requests may go to and encodes form bodies; the sending itself is left
 * to the client the platform creates. isAllowedURL() and isLoopbackURL() both rest on parsed(),
 * which splits an address into scheme and host and returns nothing for forms it refuses, so a
 * refused address fails both checks. formEncode() builds on percentEncode().
 */
#include "platform/sharing/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/Platform.h"

namespace platform {
namespace {

std::string lowercase(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::shared_ptr<HttpClient> HttpClient::create(std::string* error) {
  return Platform::current()->createHttpClient(error);
}

namespace {

struct Address {
  std::string scheme;  // lowercase
  std::string host;    // lowercase, without the brackets of an IPv6 address
};

// The scheme and host of an absolute address, decided on its parts, never on its prefix:
// "http://localhost:@host/" starts like a loopback address but goes to `host`. Nothing for an
// address with user information (it hides the real host from whoever reads it) or a port that
// is not a number.
std::optional<Address> parsed(const std::string& url) {
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return std::nullopt;
  Address address{lowercase(url.substr(0, schemeEnd)), ""};
  const auto authorityStart = schemeEnd + 3;
  // Without a path, query or fragment this is npos; the subtraction below then still gives a count
  // that substr clips to the end of the text.
  const auto authorityEnd = url.find_first_of("/?#", authorityStart);
  const std::string authority = url.substr(authorityStart, authorityEnd - authorityStart);
  if (authority.find('@') != std::string::npos) return std::nullopt;
  std::string port;
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    // For "[::1]:8080" the host is "::1" and the port text ":8080". The colon stays in, so the
    // check below can tell a port from stray text after the bracket.
    address.host = authority.substr(1, close - 1);
    port = authority.substr(close + 1);
  } else {
    const auto colon = authority.find(':');
    address.host = authority.substr(0, colon);
    if (colon != std::string::npos) port = authority.substr(colon);
  }
  if (!port.empty()) {
    // A lone colon is refused: "localhost:" leaves a port text of size 1.
    const bool digits = port.size() > 1 && port.front() == ':' &&
                        std::all_of(port.begin() + 1, port.end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; });
    if (!digits) return std::nullopt;
  }
  address.host = lowercase(address.host);
  return address;
}

bool isLoopbackHost(const std::string& host) {
  return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

}  // namespace

bool HttpClient::isAllowedURL(const std::string& url) {
  const auto address = parsed(url);
  if (!address) return false;
  if (address->scheme == "https") return !address->host.empty();
  return address->scheme == "http" && isLoopbackHost(address->host);
}

bool HttpClient::isLoopbackURL(const std::string& url) {
  const auto address = parsed(url);
  return address && (address->scheme == "http" || address->scheme == "https") &&
         isLoopbackHost(address->host);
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
      // The high four bits pick the first digit and the low four the second: a space, 0x20,
      // becomes %20. A multi-byte UTF-8 character is encoded byte by byte.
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
    // A written field leaves at least "=" behind, so an empty out means this is the first one.
    if (!out.empty()) out += '&';
    out += percentEncode(name) + '=' + percentEncode(value);
  }
  return out;
}

}  // namespace platform
