#pragma once

#include <cstddef>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace motion {

struct FittedRotation {
  cv::Matx33d rotation;  // after = rotation * before
  std::size_t inliers = 0;
};

// The rotation most of the pairs of unit directions agree on, to `tolerance` (radians), found
// by RANSAC over pairs of pairs (in a fixed order, so the same points give the same answer) and
// refitted by least squares (Kabsch) on those that agree; none when no rotation takes at least
// `share` of them. What moves on its own, as a person walking by, is left out.
std::optional<FittedRotation> fitRotation(const std::vector<cv::Vec3d>& before,
                                          const std::vector<cv::Vec3d>& after, double tolerance,
                                          double share);

}  // namespace motion
