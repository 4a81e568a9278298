#pragma once

#include <string>

namespace platform {

// Opens addresses with whatever the platform has for them (a browser, a store, an app).
class UrlOpener {
 public:
  // Answers whether something took the address; an address nothing can open is logged.
  static bool openURL(const std::string& url);
};

}  // namespace platform
