#include <gtest/gtest.h>

#include <string>

#include "platform/sharing/HttpClient.h"

namespace {

using platform::HttpClient;

// Only decisions on addresses: nothing is sent anywhere.
TEST(HttpClientTest, PlainHttpGoesOnlyToTheLoopbackHostOfTheParsedAddress) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://api.twitter.com/1.1/x", true},
      {"HTTPS://graph.facebook.com/", true},
      {"http://127.0.0.1:18080/og.likes", true},
      {"http://127.0.0.1/", true},
      {"http://[::1]:9/x", true},
      {"http://localhost", true},
      {"HTTP://LocalHost:80?q", true},
      {"http://127.0.0.1:80#@192.0.2.2/", true},  // the fragment is never sent
      // User information: the host is whatever follows the '@'.
      {"http://localhost:@192.0.2.2:18080/og.likes", false},
      {"http://127.0.0.1@192.0.2.2/", false},
      {"http://user:pass@localhost/", false},
      // Hosts that only begin or end like the loopback.
      {"http://127.0.0.1.evil.example/", false},
      {"http://localhost.evil.example/", false},
      {"http://evil.example/127.0.0.1", false},
      {"http://[::1].evil.example/", false},
      {"http://127.0.0.2/", false},
      {"http://0x7f000001/", false},
      // Ports that are not a number, other schemes, no scheme.
      {"http://127.0.0.1:80x/", false},
      {"http://127.0.0.1:/", false},
      {"http://[::1/", false},
      {"ftp://127.0.0.1/", false},
      {"127.0.0.1/og.likes", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpClient::isAllowedURL(c.url), c.allowed) << c.url;
}

}  // namespace
