#pragma once

#include <string>

namespace qtbackend {

// Opens addresses with the desktop's default handlers. An application address whose scheme
// no installed program claims is not opened, so callers can fall back to a web page; nor is a
// web address where no browser is installed, so the caller can say it was not opened.
class QtUrlOpener {
 public:
  static bool openURL(const std::string& url);
  // Whether a desktop program handles the scheme (files and mail always are).
  static bool hasHandlerForScheme(const std::string& scheme);
};

}  // namespace qtbackend
