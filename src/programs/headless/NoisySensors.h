#pragma once

#include <deque>
#include <memory>
#include <random>

#include "platform/exec/Timer.h"
#include "platform/sensors/DevicePose.h"
#include "programs/headless/Scenario.h"

namespace headless {

// A compass and an accelerometer that read a true pose as a phone's do: at their rate, behind
// it by their lag, the compass off by its noise and now and then by a spike. Their readings go
// to the device pose the app reads, where the camera's picture steadies them.
class NoisySensors {
 public:
  NoisySensors(const Scenario::SensorNoise& noise, std::shared_ptr<platform::DevicePose> truth,
               platform::DevicePose& device, unsigned seed);
  ~NoisySensors() { timer_->invalidate(); }
  NoisySensors(const NoisySensors&) = delete;
  NoisySensors& operator=(const NoisySensors&) = delete;

 private:
  struct Then {
    double t;
    platform::DevicePose::Pose pose;
  };
  void read();

  Scenario::SensorNoise noise_;
  std::shared_ptr<platform::DevicePose> truth_;
  platform::DevicePose& device_;
  std::mt19937 random_;
  std::deque<Then> history_;  // the truth over the last lag
  double nextSpike_;
  std::shared_ptr<platform::Timer> timer_;
};

}  // namespace headless
