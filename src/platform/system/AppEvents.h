#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class Image;

// Moments of the app worth keeping for a replay (a ghost born, a word said, a picture taken).
// The platform of headless runs records them; elsewhere nobody listens and recording costs
// nothing.
class AppEvents {
 public:
  // `picture`, when there is one, is a picture the moment produced (a photograph taken).
  static void record(const std::string& event, const nlohmann::json& fields,
                     const std::shared_ptr<const Image>& picture = nullptr);
  static bool isRecording();
};

}  // namespace platform
