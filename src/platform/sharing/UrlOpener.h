#pragma once

#include <functional>
#include <string>

namespace platform {

// Opens addresses with whatever the system has for them (a browser, a store, an app).
class UrlOpener {
 public:
  // Answers whether something took the address.
  using Handler = std::function<bool(const std::string& url)>;

  static bool openURL(const std::string& url);
  static void setHandler(Handler handler);
};

}  // namespace platform
