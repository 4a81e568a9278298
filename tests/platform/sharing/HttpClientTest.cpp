#include <gtest/gtest.h>

#include <string>

#include "platform/sharing/HttpClient.h"
#include "platform/sharing/SocialNetwork.h"
#include "platform/system/Log.h"
#include "platform/system/UserDefaults.h"
#include "support/FakePlatform.h"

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

// The address the user's token goes to: a setting may name a test server on this machine, never
// another host, however it is written.
TEST(HttpClientTest, EndpointSettingsNameTheNetworkOrTheLoopbackOnly) {
  const testing_support::InstalledFakePlatform fake;
  struct Case {
    const char* setting;
    const char* used;
  };
  const Case cases[] = {
      {"", "https://api.twitter.com"},
      {"https://api.twitter.com", "https://api.twitter.com"},
      {"http://127.0.0.1:18080", "http://127.0.0.1:18080"},
      {"https://[::1]:8443", "https://[::1]:8443"},
      {"https://evil.example", "https://api.twitter.com"},
      {"http://localhost:@192.0.2.2:18080", "https://api.twitter.com"},
      {"https://api.twitter.com.evil.example", "https://api.twitter.com"},
  };
  for (const auto& c : cases) {
    const platform::LogCapture log;
    platform::UserDefaults::standard().setString(platform::SocialEndpoints::settingKey("twitter"),
                                                 c.setting);
    EXPECT_EQ(platform::SocialEndpoints::apiBase("twitter"), c.used) << c.setting;
    const bool refused = std::string(c.used) != c.setting && *c.setting != '\0';
    EXPECT_EQ(log.systemLines().size(), refused ? 1u : 0u) << c.setting;
  }
  EXPECT_FALSE(HttpClient::isLoopbackURL("ftp://127.0.0.1/"));
}

}  // namespace
