#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>

#include "backends/qt/QtTestApplication.h"
#include "backends/qt/sharing/LoopbackHttpServer.h"
#include "backends/qt/sharing/QtHttpClient.h"

// How the client meets servers that answer badly: it sends a post once, takes no answer that
// does not come whole as one, and never holds more of an answer than its bound.
namespace {

using testing_support::LoopbackHttpServer;
using namespace std::chrono_literals;

constexpr std::int64_t kHugeAnswerBytes = std::int64_t{3} << 30;
// A timer short enough for a test, long enough for any loopback answer to come.
constexpr auto kShortTimeout = 500ms;

class QtHttpClientTest : public ::testing::Test {
 protected:
  using QtHttpClient = qtbackend::QtHttpClient;

  QtHttpClientTest() { testing_support::ensureQtApplication(); }

  static platform::HttpResponse post(const LoopbackHttpServer& server,
                                     std::chrono::milliseconds timeout = QtHttpClient::kTimeout) {
    return QtHttpClient(timeout).send(
        {"POST", server.base() + "/1.1/statuses/update.json", {}, "status=Boo"});
  }
  // Headers of a 200 answer to come, then the first `sent` of its `length` bytes.
  static std::string startOfAnswer(std::size_t length, std::size_t sent) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(length) + "\r\n\r\n" + std::string(sent, ' ');
  }
};

// Kilobytes of the largest the process's memory has been since the last reset, 0 where the
// kernel cannot tell.
long peakRssKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// Whether the peak was brought back to the memory the process holds now.
bool resetPeakRss() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

TEST_F(QtHttpClientTest, APostTheServerDropsUnansweredIsSentOnceAndFails) {
  LoopbackHttpServer server([](int) {}, 8);
  const auto response = post(server);
  EXPECT_EQ(response.statusCode, 0);
  EXPECT_TRUE(response.error);
  EXPECT_EQ(server.received().size(), 1u);
}

// An answer that began with "200 OK" and did not come whole is no answer: the post may well
// not have been published.
TEST_F(QtHttpClientTest, AnAnswerCutAfterItsStatusIsNoAnswer) {
  struct Case {
    const char* name;
    LoopbackHttpServer::Responder respond;
    const char* error;  // how it starts
  };
  for (const Case& c : {
           Case{"closed halfway",
                [](int client) { LoopbackHttpServer::sendAll(client, startOfAnswer(100, 40)); },
                ""},
           Case{"stalled past the timer",
                [](int client) {
                  LoopbackHttpServer::sendAll(client, startOfAnswer(100, 40));
                  char byte = 0;
                  while (::recv(client, &byte, 1, 0) > 0) {  // until the client gives up
                  }
                },
                "no whole answer within 0.5 s"},
       }) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server(c.respond, 8);
    const auto response = post(server, kShortTimeout);
    EXPECT_EQ(response.statusCode, 0);
    EXPECT_EQ(response.body, "");
    ASSERT_TRUE(response.error);
    EXPECT_EQ(response.error->rfind(c.error, 0), 0u) << *response.error;
    EXPECT_EQ(server.received().size(), 1u);
  }
}

// Under the sanitizers the peak is theirs: AddressSanitizer's quarantine keeps what was freed,
// and ThreadSanitizer's shadow memory grows with every byte QtNetwork's thread reads and drops.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPeakMemoryTellsTheClient = false;
#else
constexpr bool kPeakMemoryTellsTheClient = true;
#endif

// Three gigabytes streamed as they are sent, told or not told in advance: the client refuses
// the answer at its bound, holding no more than that, and closes the connection before the end.
TEST_F(QtHttpClientTest, AHugeAnswerIsRefusedAtTheBoundAndItsConnectionClosed) {
  for (const bool toldLength : {true, false}) {
    SCOPED_TRACE(toldLength ? "with its length" : "without a length");
    std::atomic<std::int64_t> sent{0};
    const bool peakKnown = resetPeakRss();
    const long before = peakRssKb();
    {
      LoopbackHttpServer server([&sent, toldLength](int client) {
        std::string headers = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        if (toldLength) headers += "Content-Length: " + std::to_string(kHugeAnswerBytes) + "\r\n";
        if (!LoopbackHttpServer::sendAll(client, headers + "Connection: close\r\n\r\n")) return;
        const std::string chunk(64 * 1024, ' ');
        while (sent < kHugeAnswerBytes && LoopbackHttpServer::sendAll(client, chunk)) {
          sent += static_cast<std::int64_t>(chunk.size());
        }
      });
      const auto response = post(server);
      EXPECT_LT(sent, kHugeAnswerBytes) << "the client waited for the whole answer";
      EXPECT_EQ(response.statusCode, 0);
      EXPECT_EQ(response.body, "");
      ASSERT_TRUE(response.error);
      EXPECT_EQ(*response.error, "refused: an answer larger than 4 MiB");
    }  // once the server has seen the connection end
#if !defined(__SANITIZE_THREAD__)
    // QtNetwork's thread closes the connection when it takes the abort; slowed down as
    // ThreadSanitizer slows it, it keeps up with a loopback peer and reads (and drops) to the end.
    EXPECT_LT(sent, kHugeAnswerBytes) << "the connection stayed open";
#endif
    if (kPeakMemoryTellsTheClient && peakKnown) {
      EXPECT_LT(peakRssKb() - before, 64 * 1024) << "kB more at the peak";
    }
  }
}

TEST_F(QtHttpClientTest, AnAnswerAtTheBoundComesWhole) {
  const std::string answer(static_cast<std::size_t>(QtHttpClient::kMaxAnswerBytes), 'x');
  LoopbackHttpServer server(200, answer);
  const auto response = post(server);
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.error, std::nullopt);
  EXPECT_EQ(response.body.size(), answer.size());
}

}  // namespace
