#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

class Image;
struct SpokenSound;

// What a program wants of the moments its platform is handed, when the platform does not keep
// them itself. Called from any thread.
class AppEventSink {
 public:
  virtual ~AppEventSink() = default;
  virtual void event(const std::string& event, const nlohmann::json& fields,
                     const std::shared_ptr<const Image>& picture) = 0;
  virtual void sample(const std::string& event, const nlohmann::json& fields) = 0;
  virtual void speech(const SpokenSound& sound) = 0;
  virtual void heard(const std::vector<float>& samples, double sampleRate) = 0;
};

}  // namespace platform
