/*
 * Finds the kernel's sensor devices and puts them into text, a line for each, then opens a feed
 * over them, polls it once and prints the resulting pose. The pose object is shared with the feed,
 * so it is read after the poll. With no devices the text ends at "none" and no feed is opened.
 */
#include "backends/sensors/SensorListing.h"

#include <cmath>

#include "backends/sensors/IioSensors.h"
#include "platform/sensors/DevicePose.h"
#include "platform/system/Format.h"

namespace sensors {
namespace {

// A figure with that many decimals, never "-0.0".
std::string figure(double value, int decimals) {
  const double unit = std::pow(10.0, decimals);
  double rounded = std::round(value * unit) / unit;
  // -0.04 with one decimal rounds to -0.0, which compares equal to 0 and is replaced by the
  // positive zero.
  if (rounded == 0) rounded = 0;
  // The table has three styles, so `decimals` must be 0, 1 or 2.
  const char* styles[] = {"%.0f", "%.1f", "%.2f"};
  return platform::format(styles[decimals], {rounded});
}

std::string deviceLine(const IioDevice& device) {
  if (device.refused) return "  " + refusalText(device) + "\n";
  std::string line = "  " + device.label() + ":";
  const char* separator = " ";
  for (const auto& channel : device.channels) {
    line += separator + std::string(sensorOf(channel.quantity)) + " (" + channel.attributeNames() +
            (channel.mountFrom.empty() ? "" : ", turned by " + channel.mountFrom) + ")";
    separator = ", ";
  }
  if (device.samplingFrequency > 0) {
    // The inner %g drops trailing zeros: 50 prints as "50", 12.5 as "12.5".
    line += platform::format(", %@ Hz", {platform::format("%g", {device.samplingFrequency})});
  }
  return line + "\n";
}

// One reading of the feed the app would make of them.
std::string nowLine(const std::vector<IioDevice>& devices,
                    std::shared_ptr<platform::UserDefaults> defaults) {
  const auto pose = std::make_shared<platform::DevicePose>();
  const auto feed = IioSensors::open(devices, pose, std::move(defaults));
  if (!feed) return "  now: no accelerometer or magnetometer to read\n";
  feed->poll();
  const auto drivers = feed->drivers();
  const auto now = pose->pose();
  std::string line = "  now:";
  if (!drivers.heading.empty()) {
    const double accuracy = feed->calibration().accuracy();
    line += " the camera looks " + figure(now.heading, 1) + "° from magnetic north";
    line += accuracy >= 180 ? " (uncalibrated: turn the device in a figure eight in the app)"
                            : " (calibrated to about " + figure(accuracy, 0) + "°)";
    line += ",";
  }
  if (drivers.gravity.empty()) {
    line += " no gravity (no accelerometer)";
  } else {
    const auto& g = now.gravity;
    // Gravity's z is the sine of the camera's elevation, as the camera looks along -z: lying
    // screen up gives z = -1 and so -90°, while z = 0.5 gives 30°. The clamp keeps a value
    // slightly past 1 from turning asin into NaN.
    const double tilt = std::asin(std::clamp(g.z, -1.0, 1.0)) * 180 / M_PI;
    line += " gravity (" + figure(g.x, 2) + ", " + figure(g.y, 2) + ", " + figure(g.z, 2) +
            ") g, the camera " + figure(tilt, 1) + "° above the horizon";
  }
  return line + "\n  " + drivers.line() + "\n";
}

}  // namespace

std::string sensorListing(const IioPaths& paths, std::shared_ptr<platform::UserDefaults> defaults) {
  std::string text = "kernel sensors (" + paths.devices().string() + "):";
  const auto devices = findIioDevices(paths);
  if (devices.empty()) return text + " none\n";
  text += "\n";
  for (const auto& device : devices) text += deviceLine(device);
  return text + nowLine(devices, std::move(defaults));
}

}  // namespace sensors
