#include "backends/sensors/IioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>

#include "backends/sensors/MountMatrix.h"
#include "platform/system/Log.h"

namespace sensors {
namespace {

using Outcome = AttributeRead::Outcome;

constexpr const char* kAxes[] = {"x", "y", "z"};
constexpr const char* kDevicePrefix = "iio:device";

struct QuantityInfo {
  Quantity quantity;
  const char* prefix;
  const char* sensor;
  // Beyond any such chip's range: a reading past it is a fault, not a measure. A phone's
  // accelerometer reads up to 16 g, a gyroscope 35 rad/s, a magnetometer 50 gauss.
  double limit;
};

constexpr QuantityInfo kQuantities[] = {
    {Quantity::Acceleration, "accel", "accelerometer", 1000},
    {Quantity::MagneticField, "magn", "magnetometer", 100},
    {Quantity::AngularVelocity, "anglvel", "gyroscope", 100},
};

const QuantityInfo& infoOf(Quantity quantity) {
  return *std::find_if(std::begin(kQuantities), std::end(kQuantities),
                       [quantity](const QuantityInfo& info) { return info.quantity == quantity; });
}

// A device's folder as first looked at: the names of its attributes, and the first file the
// user may not read.
class DeviceFolder {
 public:
  explicit DeviceFolder(IioDevice& device) : device_(device) {
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(device.folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
      names_.insert(it->path().filename().string());
    }
    if (error) {
      refuse(device.folder,
             error == std::errc::permission_denied ? Outcome::Denied : Outcome::Absent);
    }
  }

  bool has(const std::string& name) const { return names_.count(name) != 0; }
  const std::filesystem::path& path() const { return device_.folder; }

  // The text of an attribute the device has; nothing when it lacks it or refuses it.
  std::optional<std::string> text(const std::string& name) {
    if (!has(name)) return std::nullopt;
    const auto read = readAttribute(device_.folder / name);
    if (read.read()) return read.text;
    refuse(device_.folder / name, read.outcome);
    return std::nullopt;
  }

  // The first of `names` the device has, as a number.
  std::optional<double> number(std::initializer_list<std::string> names) {
    for (const auto& name : names) {
      if (has(name)) return attributeNumber(text(name).value_or(""));
    }
    return std::nullopt;
  }

  void refuse(const std::filesystem::path& file, Outcome outcome) {
    if (device_.refused) return;
    device_.refused = file;
    device_.refusal = outcome;
  }

 private:
  IioDevice& device_;
  std::set<std::string> names_;
};

// systemd's correction first, as it is there because the firmware's matrix is wrong; then the
// kernel's, the channel's own before the device's.
void findMount(const IioPaths& paths, DeviceFolder& folder, IioChannel& channel,
               const std::string& prefix) {
  std::vector<std::pair<std::string, std::optional<std::string>>> candidates;
  // The property is set on the accelerometer's device: every channel of it is on that chip.
  candidates.emplace_back("ACCEL_MOUNT_MATRIX",
                          udevProperty(paths, folder.path(), "ACCEL_MOUNT_MATRIX"));
  for (const std::string& name : {"in_" + prefix + "_mount_matrix", std::string("mount_matrix")}) {
    candidates.emplace_back(name, folder.text(name));
  }
  for (const auto& [from, text] : candidates) {
    if (!text) continue;
    if (const auto matrix = parseMountMatrix(*text)) {
      channel.mount = *matrix;
      channel.mountFrom = from;
      return;
    }
    platform::Log::system("WARNING: " + folder.path().string() + ": " + from + " '" + *text +
                          "' is no rotation, ignored");
  }
}

std::optional<IioChannel> findChannel(const IioPaths& paths, DeviceFolder& folder,
                                      const QuantityInfo& info) {
  const std::string prefix = std::string("in_") + info.prefix + "_";
  IioChannel channel;
  channel.quantity = info.quantity;
  for (int axis = 0; axis < 3; ++axis) {
    const std::string raw = prefix + kAxes[axis] + "_raw";
    if (!folder.has(raw)) return std::nullopt;
    channel.raw[axis] = folder.path() / raw;
    channel.scale[axis] =
        folder.number({prefix + kAxes[axis] + "_scale", prefix + "scale"}).value_or(1.0);
    channel.offset[axis] =
        folder.number({prefix + kAxes[axis] + "_offset", prefix + "offset"}).value_or(0.0);
  }
  findMount(paths, folder, channel, info.prefix);
  // Whether the user may read its values at all is best told now, by the file refused.
  const auto first = readAttribute(channel.raw[0]);
  if (first.outcome == Outcome::Denied) folder.refuse(channel.raw[0], first.outcome);
  return channel;
}

IioDevice describe(const IioPaths& paths, const std::filesystem::path& entry) {
  IioDevice device;
  device.id = entry.filename().string();
  device.folder = entry;
  DeviceFolder folder(device);
  device.name = folder.text("name").value_or(device.id);
  for (const auto& info : kQuantities) {
    if (auto channel = findChannel(paths, folder, info)) {
      device.channels.push_back(std::move(*channel));
    }
  }
  device.samplingFrequency = folder.number({"sampling_frequency"}).value_or(0.0);
  for (const auto& channel : device.channels) {
    if (device.samplingFrequency > 0) break;
    device.samplingFrequency =
        folder.number({std::string("in_") + prefixOf(channel.quantity) + "_sampling_frequency"})
            .value_or(0.0);
  }
  device.location = udevProperty(paths, entry, "ACCEL_LOCATION").value_or("");
  return device;
}

int deviceNumber(const std::string& id) { return std::atoi(id.c_str() + 10); }

}  // namespace

const char* prefixOf(Quantity quantity) { return infoOf(quantity).prefix; }
const char* sensorOf(Quantity quantity) { return infoOf(quantity).sensor; }

std::string IioChannel::attributeNames() const {
  std::string names;
  for (const auto& file : raw) names += (names.empty() ? "" : " ") + file.filename().string();
  return names;
}

const IioChannel* IioDevice::channel(Quantity quantity) const {
  const auto found = std::find_if(channels.begin(), channels.end(),
                                  [quantity](const auto& c) { return c.quantity == quantity; });
  return found == channels.end() ? nullptr : &*found;
}

std::string IioDevice::label() const { return name == id ? id : name + " (" + id + ")"; }

std::vector<IioDevice> findIioDevices(const IioPaths& paths) {
  std::vector<std::filesystem::path> entries;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator(paths.devices(), error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    // Triggers (trigger0) sit beside the devices.
    if (it->path().filename().string().starts_with(kDevicePrefix)) entries.push_back(it->path());
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return deviceNumber(a.filename().string()) < deviceNumber(b.filename().string());
  });
  std::vector<IioDevice> devices;
  for (const auto& entry : entries) {
    IioDevice device = describe(paths, entry);
    // One that went while being looked at is not there.
    if (!device.channels.empty() || device.refusal == Outcome::Denied) {
      devices.push_back(std::move(device));
    }
  }
  return devices;
}

ChannelRead readChannel(const IioChannel& channel) {
  cv::Vec3d chip;
  for (int axis = 0; axis < 3; ++axis) {
    const auto read = readAttribute(channel.raw[axis]);
    if (!read.read()) return {std::nullopt, read.outcome, channel.raw[axis], {}};
    const auto raw = attributeNumber(read.text);
    const double value = raw ? (*raw + channel.offset[axis]) * channel.scale[axis] : NAN;
    if (!std::isfinite(value) || std::abs(value) > infoOf(channel.quantity).limit) {
      return {std::nullopt, Outcome::Read, channel.raw[axis], read.text};
    }
    chip[axis] = value;
  }
  return {channel.mount * chip, Outcome::Read, {}, {}};
}

std::optional<std::string> udevProperty(const IioPaths& paths, const std::filesystem::path& folder,
                                        const std::string& key) {
  // udev keeps a device with a node under "c<major>:<minor>", its properties as "E:KEY=value"
  // lines; the kernel's own are "KEY=value" lines of the uevent file.
  std::vector<std::pair<std::filesystem::path, std::string>> sources;
  const auto number = readAttribute(folder / "dev");
  if (number.read()) sources.emplace_back(paths.udevData / ("c" + number.text), "E:" + key + "=");
  sources.emplace_back(folder / "uevent", key + "=");
  for (const auto& [file, start] : sources) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (line.starts_with(start)) return line.substr(start.size());
    }
  }
  return std::nullopt;
}

}  // namespace sensors
