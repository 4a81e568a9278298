#include "platform/system/AppEvents.h"

#include "platform/Platform.h"

namespace platform {

void AppEvents::record(const std::string& event, const nlohmann::json& fields,
                       const std::shared_ptr<const Image>& picture) {
  Platform::current()->recordEvent(event, fields, picture);
}

void AppEvents::sample(const std::string& event, const nlohmann::json& fields) {
  Platform::current()->recordSample(event, fields);
}

void AppEvents::heard(const std::vector<float>& samples, double sampleRate) {
  Platform::current()->recordHeard(samples, sampleRate);
}

}  // namespace platform
