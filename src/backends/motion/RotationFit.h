#pragma once

#include <cstddef>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace motion {

struct FittedRotation {
  cv::Matx33d rotation;              // after = rotation * before
  std::vector<std::size_t> inliers;  // the pairs that agree with it
};

// The rotation most pairs of unit directions agree on, to `tolerance` (radians), found by
// RANSAC over pairs of pairs (in a fixed order, so the same points give the same answer) and
// refitted by least squares (Kabsch) on those that agree. Each pair belongs to a region of the
// picture
// (`regions`, below 64): none when those agreeing on the best rotation are fewer than `share`
// of all or span fewer than `fewestRegions`, as a person walking by a bare wall does.
std::optional<FittedRotation> fitRotation(const std::vector<cv::Vec3d>& before,
                                          const std::vector<cv::Vec3d>& after,
                                          const std::vector<int>& regions, double tolerance,
                                          double share, int fewestRegions);

}  // namespace motion
