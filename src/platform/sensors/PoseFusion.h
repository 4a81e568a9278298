#pragma once

namespace platform {

// A small rotation in the device's own frame, in degrees: yaw turns the heading (right is
// positive), pitch raises the view, roll turns the picture about the viewing axis (clockwise as
// the user sees the device is positive).
struct DeviceTurn {
  double yaw = 0;
  double pitch = 0;
  double roll = 0;
};

// A complementary filter: a relative source with no noise to speak of but a slow drift (the
// camera's picture) moves the pose at once, and the absolute readings (compass, accelerometer),
// noisy but true on average, pull it towards themselves with a time constant, so their noise is
// smoothed away without the lag a low-pass of them alone would add. Without a recent picture the
// readings are the pose, as before. Plain arithmetic on angles and times; the caller keeps the
// pose and the clock.
class PoseFusion {
 public:
  struct Tuning {
    double headingSeconds = 4;    // how fast the compass corrects the picture's drift
    double gravitySeconds = 1;    // the same for the accelerometer
    double spikeDegrees = 12;     // a reading this far off is held back...
    double spikeSeconds = 1.5;    // ...until it has persisted this long (a true change)
    double pictureSeconds = 0.5;  // the picture steadies the pose this long after its last turn
  };

  PoseFusion() = default;
  explicit PoseFusion(const Tuning& tuning) : tuning_(tuning) {}

  void pictureTurned(double now) { pictureAt_ = now; }
  // Whether the picture turned the pose lately: readings then only correct it.
  bool steadied(double now) const;

  // The heading (degrees, any range) after a compass reading at `now`.
  double correctHeading(double heading, double compass, double now);
  // The weight a gravity reading at `now` takes against the pose's gravity (1: it is the pose).
  double gravityWeight(double now);

 private:
  static constexpr double kNever = -1e300;
  static double weight(double& lastAt, double now, double seconds);

  Tuning tuning_;
  double pictureAt_ = kNever;
  double compassAt_ = kNever;
  double gravityAt_ = kNever;
  double spikeSince_ = -1;
  int readingsSteadied_ =
      0;  // compass readings since the picture began to steady the pose  // when readings began to
          // disagree by more than a spike; -1: they agree
};

// An angle in (-180, 180].
double signedDegrees(double degrees);

}  // namespace platform
