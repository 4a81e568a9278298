/*
 * Builds the one line that names what moves the device, from the sensor names in PoseDrivers, an
 * empty name standing for the keys and the mouse.
 */
#include "backends/sensors/PoseSource.h"

namespace sensors {
namespace {

constexpr const char* kKeys = "the arrow keys and the mouse";

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

std::string PoseDrivers::line() const {
  std::string text;
  if (heading.empty() && gravity.empty()) {
    text =
        std::string("sensors: no compass or accelerometer, ") + kKeys + " turn and tilt the device";
  } else {
    // With just one of the two names empty, the keys and the mouse are named for that half alone.
    text = "sensors: heading from " + (heading.empty() ? std::string(kKeys) : heading) +
           ", gravity from " + (gravity.empty() ? std::string(kKeys) : gravity);
  }
  if (!standIns.empty()) text += " (not sensors, left out: " + joined(standIns) + ")";
  return text;
}

}  // namespace sensors
