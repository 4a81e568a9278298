#pragma once

#include "platform/sharing/HttpClient.h"

namespace qtbackend {

// HTTP over QtNetwork. Each request runs its own event loop on the calling thread, so it can
// be sent from any thread but the GUI one while that one goes on.
class QtHttpClient : public platform::HttpClient {
 public:
  static constexpr int kTimeoutMilliseconds = 30000;

  platform::HttpResponse send(const platform::HttpRequest& request) override;
};

}  // namespace qtbackend
