#pragma once

#include <chrono>
#include <cstdint>

#include "platform/sharing/HttpClient.h"

namespace qtbackend {

// HTTP over QtNetwork. Each request runs its own event loop on the calling thread, so it can
// be sent from any thread but the GUI one while that one goes on. A request is sent once: an
// answer that does not come whole (the connection closed, too large, too late) is no answer,
// whatever status came first.
class QtHttpClient : public platform::HttpClient {
 public:
  static constexpr std::chrono::milliseconds kTimeout{30000};
  // A social network's answer is a little JSON; a larger one is refused and its connection
  // closed, never held in memory.
  static constexpr std::int64_t kMaxAnswerBytes = std::int64_t{4} << 20;

  explicit QtHttpClient(std::chrono::milliseconds timeout = kTimeout) : timeout_(timeout) {}

  platform::HttpResponse send(const platform::HttpRequest& request) override;

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace qtbackend
