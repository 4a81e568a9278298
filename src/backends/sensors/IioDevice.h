#pragma once

#include <array>
#include <filesystem>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backends/sensors/SysfsAttribute.h"

namespace sensors {

// Where the kernel's Industrial I/O devices are: the sysfs tree and udev's database of the
// properties it gave them (systemd's hwdb corrections among them). Tests point them at a
// folder of their own.
struct IioPaths {
  std::filesystem::path sysfs = "/sys";
  std::filesystem::path udevData = "/run/udev/data";

  std::filesystem::path devices() const { return sysfs / "bus" / "iio" / "devices"; }
};

// What a channel measures, by the prefix of its attributes.
enum class Quantity {
  Acceleration,     // in_accel_*, m/s², the push against gravity
  MagneticField,    // in_magn_*, gauss
  AngularVelocity,  // in_anglvel_*, rad/s
};
// "accel"
const char* prefixOf(Quantity quantity);
// "accelerometer"
const char* sensorOf(Quantity quantity);

// One quantity of a device, its three axes read raw and turned into the device's frame.
struct IioChannel {
  Quantity quantity = Quantity::Acceleration;
  std::array<std::filesystem::path, 3> raw;  // in_accel_x_raw, _y_, _z_
  std::array<double, 3> scale{1, 1, 1};
  std::array<double, 3> offset{0, 0, 0};
  cv::Matx33d mount = cv::Matx33d::eye();  // the chip's frame into the device's
  std::string mountFrom;  // the attribute or property the matrix came from; empty: none

  // The attribute names of its axes ("in_accel_x_raw in_accel_y_raw in_accel_z_raw").
  std::string attributeNames() const;
};

// What reading a channel once gave.
struct ChannelRead {
  std::optional<cv::Vec3d> value;  // in the device's frame, in the quantity's unit
  AttributeRead::Outcome outcome = AttributeRead::Outcome::Read;
  std::filesystem::path file;  // the attribute that failed or was refused
  std::string text;            // what it held, when not a number or out of range
};

// One device of the kernel's Industrial I/O bus (/sys/bus/iio/devices/iio:deviceN): its name
// and the accelerometer, magnetometer and gyroscope channels it has.
struct IioDevice {
  std::string id;    // "iio:device0"
  std::string name;  // the driver's name for the chip ("mxc4005"); the id when it has none
  std::filesystem::path folder;
  std::vector<IioChannel> channels;
  double samplingFrequency = 0;  // Hz; 0 when the device does not say
  // The first file that could not be read while the device was looked at (the folder itself,
  // a name, a channel's value), and how.
  std::optional<std::filesystem::path> refused;
  AttributeRead::Outcome refusal = AttributeRead::Outcome::Read;
  // systemd's ACCEL_LOCATION: "base" for the keyboard half of a convertible.
  std::string location;

  const IioChannel* channel(Quantity quantity) const;
  // "mxc4005 (iio:device0)"
  std::string label() const;
};

// The devices of the tree with at least one of the three quantities, or that the user may not
// read, by their number.
std::vector<IioDevice> findIioDevices(const IioPaths& paths);

// One reading of every axis of `channel`: value = (raw + offset) × scale, turned by the mount
// matrix. A value that is no number, or beyond what such a sensor can measure, is refused.
ChannelRead readChannel(const IioChannel& channel);

// A property udev gave the device: from its database, where systemd's hwdb corrections are,
// else from the kernel's uevent file.
std::optional<std::string> udevProperty(const IioPaths& paths, const std::filesystem::path& folder,
                                        const std::string& key);

}  // namespace sensors
