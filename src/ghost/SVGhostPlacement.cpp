#include "ghost/SVGhostPlacement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/core.hpp>

namespace {

using std::numbers::pi;

// Half of the field of view, radians.
constexpr double kHalfFieldOfView = pi / 4;
// Camera model: focal scale and lens offset, in the units of the ghost's distance.
constexpr double kFocal = 65.0;
constexpr double kLens = 0.035;
// Radar scale: the radar view's size per unit of distance.
constexpr double kRadarScale = 2.5 / 60.0;

cv::Matx33d rotationX(double b) {
  return {1, 0, 0, 0, std::cos(b), -std::sin(b), 0, std::sin(b), std::cos(b)};
}
cv::Matx33d rotationY(double a) {
  return {std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)};
}
cv::Matx33d rotationZ(double g) {
  return {std::cos(g), -std::sin(g), 0, std::sin(g), std::cos(g), 0, 0, 0, 1};
}

double sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

}  // namespace

std::optional<SVGhostPosition> SVGhostPlacement::place(const Pose& pose, const Place& where,
                                                       const SVGhostPosition& previous) {
  // Sensor noise can put a gravity component a little beyond 1 g; asin of it would not be a
  // number, while the clamped value is the tilt the device really has.
  const double alpha = std::asin(std::clamp(pose.gx, -1.0, 1.0));
  const double beta = std::asin(std::clamp(pose.gz, -1.0, 1.0));
  const double h = pose.heading - 180.0;
  const double s = sign(h);
  const double gamma = (h - (s * alpha + pi / 2) * 180.0 / pi) * pi / 180.0;

  const cv::Matx33d r = rotationX(beta) * rotationY(alpha) * rotationZ(gamma);
  const cv::Vec3d p(where.dist * std::cos(where.angle), where.dist * std::sin(where.angle),
                    where.hauteur);
  const cv::Vec3d q = r * p;

  SVGhostPosition out = previous;
  out.hauteur = q[2];
  const double planar = std::sqrt(q[0] * q[0] + q[1] * q[1]);
  double e = -pi / 2;
  if (planar != 0) {
    double e0 = std::asin(q[1] / planar);
    if (q[0] < 0) e0 = pi - e0;
    e = e0 - pi / 2;
  }
  out.angle = e;
  const double d = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  out.dist = d;

  if (-kHalfFieldOfView < e && e < kHalfFieldOfView) {
    out.isOut = false;
    const double f = (kFocal / std::tan(2.0 / d)) * 180.0 / pi;
    out.x = (f * (-kLens) * d * std::sin(e)) / (d * std::cos(e) - kLens);
    out.y = (f * kLens * q[2]) / (d - kLens);
  } else {
    out.isOut = true;
  }

  const bool finite = std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.dist) &&
                      std::isfinite(out.angle) && std::isfinite(out.hauteur);
  if (!finite) return std::nullopt;
  return out;
}

platform::Point SVGhostPlacement::radarDotCenter(const SVGhostPosition& position,
                                                 platform::Point center, platform::Size size) {
  const double d = position.dist;
  const double e = position.angle;
  const double x = center.x + d * size.width * kRadarScale * std::cos(-pi / 2 - e);
  const double y = center.y + d * size.height * kRadarScale * std::sin(-pi / 2 - e);
  return {static_cast<float>(x), static_cast<float>(y)};
}
