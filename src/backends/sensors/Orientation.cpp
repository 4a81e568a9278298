#include "backends/sensors/Orientation.h"

#include <algorithm>
#include <cmath>

namespace sensors {
namespace {

constexpr double kStandardGravity = 9.80665;
constexpr double kDegrees = 180.0 / CV_PI;
// Below this share of the camera's axis lying flat (15° from straight down or up), the edge of
// the device takes over its heading, smoothly.
constexpr double kFlatEnough = 0.26;

}  // namespace

cv::Vec3d gravityOf(const cv::Vec3d& acceleration) { return -acceleration / kStandardGravity; }

std::optional<cv::Matx33d> attitudeOf(const cv::Vec3d& gravity, const cv::Vec3d& field) {
  const double g = cv::norm(gravity);
  if (!(g > 0) || !(cv::norm(field) > 0)) return std::nullopt;
  const cv::Vec3d down = gravity / g;
  // East is square to both down and the field, which points north and dips down.
  cv::Vec3d east = down.cross(field);
  const double e = cv::norm(east);
  if (!(e > 1e-9 * cv::norm(field))) return std::nullopt;
  east /= e;
  const cv::Vec3d north = east.cross(down);
  return cv::Matx33d(north[0], north[1], north[2], east[0], east[1], east[2], down[0], down[1],
                     down[2]);
}

std::optional<double> cameraHeading(const cv::Vec3d& gravity, const cv::Vec3d& field) {
  const auto attitude = attitudeOf(gravity, field);
  if (!attitude) return std::nullopt;
  // The world's north, east and down of the device's axes are the attitude's columns.
  const cv::Vec3d camera(0, 0, -1);
  const cv::Vec3d world = *attitude * camera;
  double northward = world[0];
  double eastward = world[1];
  const double flat = std::hypot(northward, eastward);
  if (flat < kFlatEnough) {
    // Looking down, the picture's top is the device's top edge; looking up, its bottom edge.
    const cv::Vec3d edge = *attitude * cv::Vec3d(0, world[2] > 0 ? 1 : -1, 0);
    const double share = 1 - flat / kFlatEnough;
    northward += share * edge[0];
    eastward += share * edge[1];
  }
  double heading = std::atan2(eastward, northward) * kDegrees;
  if (heading < 0) heading += 360;
  return heading >= 360 ? 0 : heading;
}

double dipOf(const cv::Vec3d& gravity, const cv::Vec3d& field) {
  const double length = cv::norm(gravity) * cv::norm(field);
  if (!(length > 0)) return 0;
  return std::asin(std::clamp(gravity.dot(field) / length, -1.0, 1.0)) * kDegrees;
}

}  // namespace sensors

namespace sensors {
namespace {

// Gravity and the field without a gyroscope: what 0.1 of each reading at 30 a second keeps.
constexpr double kSmoothingSeconds = 0.3;
// With a gyroscope, the field's heading draws the turned one this slowly.
constexpr double kFieldSeconds = 1.0;
// A gap longer than this (a paused feed) is not turned through: the next readings start afresh.
constexpr double kLongestGap = 0.5;

double share(double seconds, double timeConstant) { return 1 - std::exp(-seconds / timeConstant); }

template <typename Value>
void smooth(std::optional<Value>& kept, const Value& reading, double weight) {
  kept = kept ? *kept + weight * (reading - *kept) : reading;
}

// The rotation by |v| radians about v.
cv::Matx33d turned(const cv::Vec3d& v) {
  const double angle = cv::norm(v);
  if (angle < 1e-15) return cv::Matx33d::eye();
  const cv::Vec3d a = v / angle;
  const cv::Matx33d cross(0, -a[2], a[1], a[2], 0, -a[0], -a[1], a[0], 0);
  return cv::Matx33d::eye() + std::sin(angle) * cross + (1 - std::cos(angle)) * cross * cross;
}

// The axis of a rotation, as long as its angle in radians.
cv::Vec3d angleAxis(const cv::Matx33d& r) {
  const double angle = std::acos(std::clamp((cv::trace(r) - 1) / 2, -1.0, 1.0));
  const cv::Vec3d twice(r(2, 1) - r(1, 2), r(0, 2) - r(2, 0), r(1, 0) - r(0, 1));
  const double sine = std::sin(angle);
  if (sine < 1e-9) {
    // No turn, or half a turn: about the axis the rotation leaves in place.
    if (angle < 1) return twice / 2;
    const cv::Matx33d half = (r + cv::Matx33d::eye()) * 0.5;
    int best = 0;
    for (int i = 1; i < 3; ++i) {
      if (half(i, i) > half(best, best)) best = i;
    }
    const cv::Vec3d axis(half(0, best), half(1, best), half(2, best));
    return axis * (angle / cv::norm(axis));
  }
  return twice * (angle / (2 * sine));
}

}  // namespace

void OrientationFilter::update(double time, const std::optional<cv::Vec3d>& acceleration,
                               const std::optional<cv::Vec3d>& field,
                               const std::optional<cv::Vec3d>& rotation) {
  double seconds = time_ ? time - *time_ : 0;
  time_ = time;
  const bool afresh = !(seconds >= 0 && seconds <= kLongestGap);
  if (afresh) seconds = 0;
  const double weight = afresh ? 1 : share(seconds, kSmoothingSeconds);
  if (acceleration) {
    smooth(gravity_, gravityOf(*acceleration), weight);
    const double length = cv::norm(*gravity_);
    if (length > 0) *gravity_ /= length;
  }
  if (!gravity_) return;
  if (!rotation) {
    attitude_.reset();
    if (!field) return;
    smooth(field_, *field, weight);
    if (const auto measured = cameraHeading(*gravity_, *field_)) heading_ = *measured;
    return;
  }
  if (attitude_ && !afresh) *attitude_ = *attitude_ * turned(*rotation * seconds);
  // Each reading's own gravity, not the smoothed one: the gyroscope smooths.
  const cv::Vec3d down = acceleration ? gravityOf(*acceleration) : *gravity_;
  if (const auto measured = field ? attitudeOf(down, *field) : std::nullopt) {
    if (!attitude_ || afresh) {
      attitude_ = *measured;
    } else {
      const cv::Matx33d towards = attitude_->t() * *measured;
      *attitude_ = *attitude_ * turned(angleAxis(towards) * share(seconds, kFieldSeconds));
    }
  }
  if (!attitude_) return;
  // The world's down and north in the device's frame, as the attitude has them.
  const cv::Matx33d inDevice = attitude_->t();
  if (const auto heading =
          cameraHeading(inDevice * cv::Vec3d(0, 0, 1), inDevice * cv::Vec3d(1, 0, 0))) {
    heading_ = *heading;
  }
}

}  // namespace sensors
