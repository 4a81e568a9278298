#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class Image;

// Moments of the app worth keeping for a replay (a ghost born, a word said, a picture taken),
// handed to the installed platform: a headless run writes them to its event log, the picture
// to a file beside it; the desktop drops them.
class AppEvents {
 public:
  // `picture`, when there is one, is a picture the moment produced (a photograph taken).
  static void record(const std::string& event, const nlohmann::json& fields,
                     const std::shared_ptr<const Image>& picture = nullptr);
};

}  // namespace platform
