#include "platform/sensors/PoseFusion.h"

#include <algorithm>
#include <cmath>

namespace platform {

double signedDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped > 180.0) wrapped -= 360.0;
  if (wrapped <= -180.0) wrapped += 360.0;
  return wrapped;
}

bool PoseFusion::steadied(double now) const { return now - pictureAt_ <= tuning_.pictureSeconds; }

double PoseFusion::weight(double& lastAt, double now, double seconds) {
  // The time since the last reading (at most a second, for the first after a pause) makes the
  // correction the same per second whatever the sensor's rate.
  const double dt = lastAt == kNever ? 0.0 : std::clamp(now - lastAt, 0.0, 1.0);
  lastAt = now;
  return 1.0 - std::exp(-dt / seconds);
}

double PoseFusion::correctHeading(double heading, double compass, double now) {
  if (!steadied(now)) {
    compassAt_ = now;
    spikeSince_ = -1;
    readingsSteadied_ = 0;
    return compass;
  }
  const double error = signedDegrees(compass - heading);
  // The first readings are averaged evenly (the heading knows no better yet), then each takes
  // the share its time constant gives.
  ++readingsSteadied_;
  const double k = std::max(weight(compassAt_, now, tuning_.headingSeconds),
                            1.0 / static_cast<double>(readingsSteadied_ + 1));
  if (std::abs(error) > tuning_.spikeDegrees) {
    if (spikeSince_ < 0) spikeSince_ = now;
    if (now - spikeSince_ < tuning_.spikeSeconds) return heading;
  } else {
    spikeSince_ = -1;
  }
  return heading + k * error;
}

double PoseFusion::gravityWeight(double now) {
  if (!steadied(now)) {
    gravityAt_ = now;
    return 1.0;
  }
  return weight(gravityAt_, now, tuning_.gravitySeconds);
}

}  // namespace platform
