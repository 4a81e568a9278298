#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backends/sensors/FakeIio.h"
#include "backends/sensors/IioSensors.h"
#include "platform/Platform.h"
#include "platform/exec/SimulatedExecutor.h"
#include "platform/sensors/DevicePose.h"
#include "platform/system/UserDefaults.h"

namespace testing_support {

// Faked devices held in known attitudes while a feed over them polls on virtual time: what the
// app receives (the platform's device pose) against the truth. Used over a temporary tree and
// over umockdev's /sys alike.
class SensorRig {
 public:
  // The attitudes the heading and gravity must be right in: the camera's axis to 0°, 90° and
  // 200°, tilted 0°, 10° and 30°, some turned about the camera's axis too.
  static std::vector<Attitude> knownPoses() {
    std::vector<Attitude> poses;
    for (double heading : {0.0, 90.0, 200.0}) {
      for (double tilt : {0.0, 10.0, 30.0}) poses.push_back({heading, tilt, tilt});
    }
    return poses;
  }

  SensorRig()
      : executor_(std::make_shared<platform::SimulatedExecutor>()),
        installed_(executor_),
        platform_(std::make_shared<platform::Platform>()),
        defaults_(std::make_shared<platform::UserDefaults>(
            std::make_shared<platform::MemoryDefaultsStorage>())) {}

  // The devices of the feed, each told what it sees as the device is held.
  void setDevices(std::vector<FakeIioDevice*> devices) { devices_ = std::move(devices); }
  // A new feed over the tree (the devices' attributes read again), keeping the user defaults.
  bool open(const sensors::IioPaths& paths) {
    feed_.reset();
    feed_ = sensors::IioSensors::open(sensors::findIioDevices(paths),
                                      platform::DevicePose::current(), defaults_);
    return feed_ != nullptr;
  }
  sensors::IioSensors& feed() { return *feed_; }
  platform::DevicePose::Pose pose() const { return platform::DevicePose::current()->pose(); }
  platform::UserDefaults& defaults() { return *defaults_; }
  platform::SimulatedExecutor& executor() { return *executor_; }

  // Holds the device still for `seconds`, a poll each of the feed's intervals.
  void hold(const Attitude& attitude, double seconds, EarthField earth = {}) {
    show(attitude, {0, 0, 0}, earth);
    for (double t = 0; t < seconds; t += feed_->interval()) pollAfter(feed_->interval());
    held_ = attitude;
  }

  // Turns the device from where it was held to `attitude` in `seconds`, the gyroscope (if
  // any) reading the turn.
  void turnTo(const Attitude& attitude, double seconds) {
    const double step = feed_->interval();
    const int steps = std::max(1, static_cast<int>(seconds / step));
    const double turn = std::remainder(attitude.heading - held_.heading, 360.0);
    for (int i = 1; i <= steps; ++i) {
      const double f0 = (i - 1.0) / steps;
      const double f1 = static_cast<double>(i) / steps;
      const auto at = [&](double f) {
        return Attitude{held_.heading + f * turn, held_.tilt + f * (attitude.tilt - held_.tilt),
                        held_.roll + f * (attitude.roll - held_.roll)};
      };
      // At each poll the gyroscope tells the turn since the last.
      show(at(f1), rotationRate(at(f0), at(f1), step), {});
      pollAfter(step);
    }
    held_ = attitude;
  }

  // The device turned every way, a poll each way.
  void calibrate() {
    for (const auto& attitude : turnedEveryWay()) {
      show(attitude, {0, 0, 0}, {});
      pollAfter(feed_->interval());
      held_ = attitude;
    }
  }

  // The pose received against the truth, in degrees.
  double headingError(const Attitude& truth) const {
    return testing_support::headingError(pose().heading, truth.heading);
  }
  double gravityError(const Attitude& truth) const {
    const auto g = pose().gravity;
    return angleBetween({g.x, g.y, g.z}, gravityIn(truth));
  }

  // Holds each known pose a while and expects what the app receives within 2° of the truth;
  // with a gyroscope, the device is turned from pose to pose.
  void expectKnownPoses(bool turning, const std::string& what) {
    for (const auto& truth : knownPoses()) {
      if (turning) turnTo(truth, 1.0);
      hold(truth, 1.5);
      EXPECT_LT(headingError(truth), 2) << what << ": heading " << truth.heading << " tilt "
                                        << truth.tilt << " got " << pose().heading;
      EXPECT_LT(gravityError(truth), 2)
          << what << ": heading " << truth.heading << " tilt " << truth.tilt;
    }
  }

 private:
  void show(const Attitude& attitude, const cv::Vec3d& rotation, EarthField earth) {
    for (auto* device : devices_) device->hold(attitude, rotation, earth);
  }
  void pollAfter(double seconds) {
    executor_->runFor(seconds);
    feed_->poll();
  }

  std::shared_ptr<platform::SimulatedExecutor> executor_;
  platform::ScopedExecutor installed_;
  platform::ScopedPlatform platform_;
  std::shared_ptr<platform::UserDefaults> defaults_;
  std::vector<FakeIioDevice*> devices_;
  std::shared_ptr<sensors::IioSensors> feed_;
  Attitude held_;
};

}  // namespace testing_support
