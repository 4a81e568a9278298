#include "platform/system/AppEvents.h"

#include "platform/Platform.h"

namespace platform {

void AppEvents::record(const std::string& event, const nlohmann::json& fields,
                       const std::shared_ptr<const Image>& picture) {
  Platform::current()->recordEvent(event, fields, picture);
}

}  // namespace platform
