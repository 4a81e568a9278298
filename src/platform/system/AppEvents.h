#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class Image;

// Moments of the app worth keeping for a replay (a ghost born, a word said, a picture taken).
// The headless runner records them; elsewhere nobody listens and recording costs nothing.
class AppEvents {
 public:
  // `picture`, when there is one, is a picture the moment produced (a photograph taken).
  using Recorder = std::function<void(const std::string& event, const nlohmann::json& fields,
                                      const std::shared_ptr<const Image>& picture)>;

  static void record(const std::string& event, const nlohmann::json& fields,
                     const std::shared_ptr<const Image>& picture = nullptr);
  static bool isRecording();
  static void setRecorder(Recorder recorder);
};

}  // namespace platform
