#pragma once

#include <string>

namespace qtbackend {

// Opens addresses with the desktop's default handlers. An application address whose scheme
// no installed program claims is not opened, so callers can fall back to a web page.
class QtUrlOpener {
 public:
  static bool openURL(const std::string& url);
  // Whether a desktop program handles the scheme (web and mail schemes always are).
  static bool hasHandlerForScheme(const std::string& scheme);
};

}  // namespace qtbackend
