#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <opencv2/core.hpp>
#include <sstream>
#include <string>

#include "backends/sensors/IioDevice.h"

namespace testing_support {

// How the device is held, the truth the tests compare with: where the camera looks (degrees
// from magnetic north, clockwise), how far above the horizon, and how far it is turned about
// its own axis (clockwise, as the user sees the screen).
struct Attitude {
  double heading = 0;
  double tilt = 0;
  double roll = 0;
};

constexpr double kStandardGravity = 9.80665;
constexpr double kRadians = CV_PI / 180;

// The earth's field where the tests are: gauss, degrees below the horizon.
struct EarthField {
  double strength = 0.48;
  double dip = 64;
};

// The device's x, y and z axes as the columns of a matrix, in the world's north, east, down.
inline cv::Matx33d deviceAxes(const Attitude& a) {
  const double h = a.heading * kRadians;
  const double t = a.tilt * kRadians;
  const cv::Vec3d camera(std::cos(t) * std::cos(h), std::cos(t) * std::sin(h), -std::sin(t));
  const cv::Vec3d top0(-std::sin(t) * std::cos(h), -std::sin(t) * std::sin(h), -std::cos(t));
  const cv::Vec3d z = -camera;
  const cv::Vec3d right0 = top0.cross(z);
  // Turning the device clockwise about the camera's axis turns its top edge to the right.
  const double r = a.roll * kRadians;
  const cv::Vec3d top = std::cos(r) * top0 + std::sin(r) * right0;
  const cv::Vec3d right = top.cross(z);
  return {right[0], top[0], z[0], right[1], top[1], z[1], right[2], top[2], z[2]};
}

// A vector of the world (north, east, down) in the device's frame.
inline cv::Vec3d inDevice(const Attitude& a, const cv::Vec3d& world) {
  return deviceAxes(a).t() * world;
}

inline cv::Vec3d gravityIn(const Attitude& a) { return inDevice(a, {0, 0, 1}); }
inline cv::Vec3d accelerationIn(const Attitude& a) { return -kStandardGravity * gravityIn(a); }
inline cv::Vec3d fieldIn(const Attitude& a, EarthField earth = {}) {
  const double d = earth.dip * kRadians;
  return inDevice(a, earth.strength * cv::Vec3d(std::cos(d), 0, std::sin(d)));
}

// The device's rotation rate (rad/s, its own frame) going from one attitude to the next in
// `seconds`.
inline cv::Vec3d rotationRate(const Attitude& from, const Attitude& to, double seconds) {
  const cv::Matx33d r = deviceAxes(from).t() * deviceAxes(to);
  const double angle = std::acos(std::clamp((cv::trace(r) - 1) / 2, -1.0, 1.0));
  const cv::Vec3d twice(r(2, 1) - r(1, 2), r(0, 2) - r(2, 0), r(1, 0) - r(0, 1));
  if (angle < 1e-12) return twice / (2 * seconds);
  return twice * (angle / (2 * std::sin(angle) * seconds));
}

// The device turned every way, as a user turning it in a figure eight does.
inline std::vector<Attitude> turnedEveryWay() {
  std::vector<Attitude> attitudes;
  for (double roll : {0.0, 90.0, 180.0, 270.0}) {
    for (double tilt = -80; tilt <= 80; tilt += 10) {
      for (double heading = 0; heading < 360; heading += 15) {
        attitudes.push_back({heading, tilt, roll});
      }
    }
  }
  return attitudes;
}

// The device turned round once, held upright: about one axis only.
inline std::vector<Attitude> turnedRoundUpright() {
  std::vector<Attitude> attitudes;
  for (double heading = 0; heading < 360; heading += 5) attitudes.push_back({heading, 0, 0});
  return attitudes;
}

inline double angleBetween(const cv::Vec3d& a, const cv::Vec3d& b) {
  return std::acos(std::clamp(a.dot(b) / (cv::norm(a) * cv::norm(b)), -1.0, 1.0)) / kRadians;
}

inline double headingError(double a, double b) { return std::abs(std::remainder(a - b, 360.0)); }

// The 24 ways a chip can be soldered square to the board: every rotation that takes axes to
// axes.
inline std::vector<cv::Matx33d> squareMounts() {
  std::vector<cv::Matx33d> mounts;
  const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& order : orders) {
    for (int signs = 0; signs < 8; ++signs) {
      cv::Matx33d m = cv::Matx33d::zeros();
      for (int row = 0; row < 3; ++row) m(row, order[row]) = (signs >> row) & 1 ? -1 : 1;
      if (cv::determinant(m) > 0) mounts.push_back(m);
    }
  }
  return mounts;
}

inline std::string exactly(double value) {
  std::ostringstream text;
  text << std::setprecision(17) << value;
  return text.str();
}

inline std::string mountText(const cv::Matx33d& m) {
  std::string text;
  for (int i = 0; i < 9; ++i) {
    text += std::to_string(static_cast<int>(std::lround(m.val[i])));
    text += i == 8 ? "" : (i % 3 == 2 ? "; " : ", ");
  }
  return text;
}

// A quantity of a faked chip, and what the chip makes of the truth: its mount, the raw steps
// of its converter, and for a magnetometer the device's iron.
struct FakeChannel {
  sensors::Quantity quantity = sensors::Quantity::Acceleration;
  double scale = 1;
  double offset = 0;
  cv::Matx33d mount = cv::Matx33d::eye();
  cv::Vec3d hardIron{0, 0, 0};  // gauss, added in the device's frame
  cv::Vec3d softIron{1, 1, 1};  // stretch of each device axis
};

// A device folder of a sysfs tree (a temporary one, or umockdev's), written as a driver would.
class FakeIioDevice {
 public:
  explicit FakeIioDevice(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& folder() const { return folder_; }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name) << text << "\n";
  }
  void remove(const std::string& name) const { std::filesystem::remove(folder_ / name); }

  // The channel's scale, offset and mount matrix (as the kernel's attribute, or as udev's
  // hwdb property in the uevent file, where umockdev keeps udev's properties).
  void configure(const FakeChannel& channel, bool mountInUevent = false) {
    const std::string prefix = std::string("in_") + sensors::prefixOf(channel.quantity) + "_";
    write(prefix + "scale", exactly(channel.scale));
    if (channel.offset != 0) write(prefix + "offset", exactly(channel.offset));
    if (mountInUevent) {
      write("uevent", "DEVTYPE=iio_device\nACCEL_MOUNT_MATRIX=" + mountText(channel.mount));
    } else {
      write("mount_matrix", mountText(channel.mount));
    }
    channels_[channel.quantity] = channel;
  }

  // What the chip reads when the device's frame sees `value` (m/s², gauss, rad/s), as whole
  // steps of its converter.
  void show(sensors::Quantity quantity, const cv::Vec3d& value) const {
    const FakeChannel& channel = channels_.at(quantity);
    const cv::Vec3d seen = value.mul(channel.softIron) + channel.hardIron;
    const cv::Vec3d chip = channel.mount.t() * seen;
    const std::string prefix = std::string("in_") + sensors::prefixOf(quantity) + "_";
    const char* axes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
      write(prefix + axes[i] + "_raw",
            std::to_string(std::lround(chip[i] / channel.scale - channel.offset)));
    }
  }

  // Every quantity of the chip as the device held so sees it.
  void hold(const Attitude& attitude, const cv::Vec3d& rotation = {0, 0, 0},
            EarthField earth = {}) const {
    for (const auto& [quantity, channel] : channels_) {
      switch (quantity) {
        case sensors::Quantity::Acceleration:
          show(quantity, accelerationIn(attitude));
          break;
        case sensors::Quantity::MagneticField:
          show(quantity, fieldIn(attitude, earth));
          break;
        case sensors::Quantity::AngularVelocity:
          show(quantity, rotation);
          break;
      }
    }
  }

  FakeChannel& channel(sensors::Quantity quantity) { return channels_.at(quantity); }

 private:
  std::filesystem::path folder_;
  std::map<sensors::Quantity, FakeChannel> channels_;
};

// A sysfs tree written in a folder: each device where the kernel puts it
// (sys/devices/platform/<chip>/iio:deviceN) and linked from the bus. The reader reads it where
// `paths` say: in the folder itself, or (umockdev's testbed) at the real /sys. The devices go
// with the tree.
class FakeIioTree {
 public:
  explicit FakeIioTree(std::filesystem::path root)
      : FakeIioTree(root, {root / "sys", root / "run" / "udev" / "data"}) {}
  FakeIioTree(std::filesystem::path root, sensors::IioPaths paths)
      : root_(std::move(root)), paths_(std::move(paths)) {
    std::filesystem::create_directories(bus());
    std::filesystem::create_directories(root_ / "run" / "udev" / "data");
  }
  ~FakeIioTree() { clear(); }
  FakeIioTree(const FakeIioTree&) = delete;
  FakeIioTree& operator=(const FakeIioTree&) = delete;

  const sensors::IioPaths& paths() const { return paths_; }
  // Where the bus's devices are linked, in the folder.
  std::filesystem::path bus() const { return root_ / "sys" / "bus" / "iio" / "devices"; }

  FakeIioDevice add(int number, const std::string& name) {
    const std::string id = "iio:device" + std::to_string(number);
    const auto folder = root_ / "sys" / "devices" / "platform" / (name + "." + id) / id;
    std::filesystem::create_directories(folder);
    std::filesystem::create_directory_symlink(folder, bus() / id);
    FakeIioDevice device(folder);
    device.write("name", name);
    device.write("dev", "243:" + std::to_string(number));
    return device;
  }

  // The device of that number taken away, as the kernel does when its chip goes.
  void unplug(const FakeIioDevice& device) const {
    std::filesystem::remove(bus() / device.folder().filename());
    std::filesystem::remove_all(device.folder().parent_path());
  }

  // What udev's database holds for the device of that number ("E:KEY=value" lines).
  void setUdevData(int number, const std::string& lines) const {
    std::ofstream(root_ / "run" / "udev" / "data" / ("c243:" + std::to_string(number))) << lines;
  }

  // Every device taken away.
  void clear() const {
    std::error_code error;
    std::filesystem::remove_all(root_ / "sys" / "devices" / "platform", error);
    for (auto it = std::filesystem::directory_iterator(bus(), error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
      std::filesystem::remove_all(it->path(), error);
    }
    std::filesystem::remove_all(root_ / "run" / "udev" / "data", error);
    std::filesystem::create_directories(root_ / "run" / "udev" / "data", error);
  }

 private:
  std::filesystem::path root_;
  sensors::IioPaths paths_;
};

}  // namespace testing_support
