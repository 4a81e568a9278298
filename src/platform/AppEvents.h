#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// Moments of the app worth keeping for a replay (a ghost born, a word said, a picture taken).
// The headless runner records them; elsewhere nobody listens and recording costs nothing.
class AppEvents {
 public:
  using Recorder = std::function<void(const std::string& event, const nlohmann::json& fields)>;

  static void record(const std::string& event, const nlohmann::json& fields);
  static bool isRecording();
  static void setRecorder(Recorder recorder);
};

}  // namespace platform
