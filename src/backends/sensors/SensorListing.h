#pragma once

#include <memory>
#include <string>

#include "backends/sensors/IioDevice.h"

namespace platform {
class UserDefaults;
}

namespace sensors {

// What --list-sensors prints of the kernel's sensors: each device with its channels, why one the
// user may not read is left out and how to allow it, and what they read at this moment (the
// camera's heading, as calibrated in `defaults`, and gravity), so that a user sees them work
// before starting the app.
std::string sensorListing(const IioPaths& paths, std::shared_ptr<platform::UserDefaults> defaults);

}  // namespace sensors
