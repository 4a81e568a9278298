/*
 * A repeating timer records the true pose and passes on the one from a lag ago, with noise added,
 * to the device pose.
 */
#include "programs/headless/NoisySensors.h"

#include "platform/exec/Clock.h"

namespace headless {
namespace {

constexpr double kGravityNoise = 0.01;  // g, an accelerometer's at rest

}  // namespace

// `noise.rate` must be above zero, as its inverse is the timer's interval; `device` is kept by
// reference and must outlive this object.
NoisySensors::NoisySensors(const Scenario::SensorNoise& noise,
                           std::shared_ptr<platform::DevicePose> truth,
                           platform::DevicePose& device, unsigned seed)
    : noise_(noise),
      truth_(std::move(truth)),
      device_(device),
      random_(seed),
      nextSpike_(noise.spikeEvery),
      timer_(platform::Timer::scheduled(1.0 / noise.rate, true, [this] { read(); })) {}

void NoisySensors::read() {
  const double now = platform::Clock::now();
  history_.push_back({now, truth_->pose()});
  while (history_.size() > 1 && history_[1].t <= now - noise_.lag) history_.pop_front();
  // The newest sample at least one lag old, or the first until then: with lag 0.25 at 1.4, samples
  // 1.0, 1.1, 1.2 leave 1.1 in front.
  const platform::DevicePose::Pose& then = history_.front().pose;
  std::normal_distribution<double> compass(0, noise_.compass), gravity(0, kGravityNoise);
  double heading = then.heading + compass(random_);
  if (noise_.spikeEvery > 0 && now >= nextSpike_) {
    heading += noise_.spike;
    // Counted from the due time, not from `now`, so a late tick does not shift later spikes.
    nextSpike_ += noise_.spikeEvery;
  }
  device_.readHeading(heading);
  device_.readGravity(then.gravity.x + gravity(random_), then.gravity.y + gravity(random_),
                      then.gravity.z + gravity(random_));
}

}  // namespace headless
