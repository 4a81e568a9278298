#include "backends/motion/RotationEstimator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "backends/motion/RotationFit.h"

namespace motion {
namespace {

constexpr double kReducedArea = 320.0 * 180.0;
constexpr int kGridColumns = 16;
constexpr int kGridRows = 12;
constexpr int kMargin = 8;  // corners this near the edge may leave the next frame
// A tracked corner off the fitted turn by more than this (radians, about a reduced pixel) moves
// on its own; this share of them at least has to agree.
constexpr double kTolerance = 0.004;
constexpr double kAgreeingShare = 0.25;
// Those that agree have to come from this many of the grid's columns (a third of the picture's
// width): a person walking by fills one or two, the room all of them.
constexpr int kAgreeingColumns = 5;
constexpr double kDegrees = 180.0 / std::numbers::pi;
const cv::Size kWindow(15, 15);  // Lucas-Kanade's, at each level of the pyramid
constexpr int kLevels = 2;       // the pyramid's levels above the reduced picture

void gridCorners(const cv::Mat& image, cv::Mat& strength, std::vector<cv::Point2f>& corners) {
  const int cellWidth = (image.cols - 2 * kMargin) / kGridColumns;
  const int cellHeight = (image.rows - 2 * kMargin) / kGridRows;
  if (cellWidth < 4 || cellHeight < 4) return;
  // Only over the cells and a pixel around them, which the 3 x 3 block sums use: the same
  // strengths in the cells as over the whole picture, at most of its cost.
  const cv::Rect grid(kMargin - 1, kMargin - 1, cellWidth * kGridColumns + 2,
                      cellHeight * kGridRows + 2);
  cv::cornerMinEigenVal(image(grid), strength, 3, 3);
  for (int row = 0; row < kGridRows; ++row) {
    for (int column = 0; column < kGridColumns; ++column) {
      const cv::Rect cell(1 + column * cellWidth, 1 + row * cellHeight, cellWidth, cellHeight);
      double strongest = 0;
      cv::Point at;
      cv::minMaxLoc(strength(cell), nullptr, &strongest, nullptr, &at);
      if (strongest >= RotationEstimator::kWeakestCorner) {
        corners.emplace_back(static_cast<float>(grid.x + cell.x + at.x),
                             static_cast<float>(grid.y + cell.y + at.y));
      }
    }
  }
}

}  // namespace

void RotationEstimator::reduce(const cv::Mat& luma, Frame& frame) {
  // Halved by 2 x 2 means (OpenCV's vectorised case of INTER_AREA) while a half stays over the
  // working area, then sampled down to it: a box filter for the most of the way at a tenth of
  // the cost of a direct INTER_AREA, whose factors of 6 or below 2 take its slow general path.
  cv::Mat image = luma;  // headers onto the kept buffers, which a new one may move
  std::size_t step = 0;
  const auto into = [&]() -> cv::Mat& {
    if (reductions_.size() <= step) reductions_.emplace_back();
    return reductions_[step++];
  };
  while (static_cast<double>(image.cols) * image.rows >= 4 * kReducedArea) {
    const cv::Rect even(0, 0, image.cols & ~1, image.rows & ~1);
    cv::Mat& half = into();
    cv::resize(image(even), half, even.size() / 2, 0, 0, cv::INTER_AREA);
    image = half;
  }
  const double scale = std::sqrt(kReducedArea / (static_cast<double>(image.cols) * image.rows));
  if (scale < 1.0) {
    cv::Mat& sampled = into();
    cv::resize(image, sampled, cv::Size(), scale, scale, cv::INTER_LINEAR);
    image = sampled;
  }
  // The frame's own copy (the caller's buffer is theirs), bordered for Lucas-Kanade, with the
  // derivatives it needs when the frame is the one followed from.
  cv::buildOpticalFlowPyramid(image, frame.pyramid, kWindow, kLevels);
  frame.corners.clear();
  if (cv::mean(image)[0] < kDarkestMean) return;
  gridCorners(frame.image(), strength_, frame.corners);
  if (static_cast<int>(frame.corners.size()) < kFewestCorners) frame.corners.clear();
}

cv::Vec3d RotationEstimator::direction(cv::Point2f point, cv::Size size) const {
  const double focal = size.width / 2.0 / std::tan(fieldOfView_ / 2.0 / kDegrees);
  // Right, down, forwards: a turn of the camera turns these, where pixels would stretch towards
  // the edges of the picture.
  return cv::normalize(
      cv::Vec3d(point.x + 0.5 - size.width / 2.0, point.y + 0.5 - size.height / 2.0, focal));
}

std::optional<platform::DeviceTurn> RotationEstimator::turnBetween(const Frame& from,
                                                                   const Frame& to) {
  cv::calcOpticalFlowPyrLK(from.pyramid, to.pyramid, from.corners, tracked_, found_, errors_,
                           kWindow, kLevels);
  std::vector<cv::Vec3d> before, after;
  std::vector<int> columns;
  const cv::Size size = to.image().size();
  const cv::Rect inside(0, 0, size.width, size.height);
  for (std::size_t i = 0; i < tracked_.size(); ++i) {
    if (!found_[i] || !inside.contains(cv::Point(tracked_[i]))) continue;
    columns.push_back(
        static_cast<int>(from.corners[i].x * kGridColumns / static_cast<float>(size.width)));
    before.push_back(direction(from.corners[i], size));
    after.push_back(direction(tracked_[i], size));
  }
  if (static_cast<int>(before.size()) < kFewestCorners) return std::nullopt;
  const auto fit =
      fitRotation(before, after, columns, kTolerance, kAgreeingShare, kAgreeingColumns);
  if (!fit) return std::nullopt;
  // The room turns against the camera: its small rotation (x, y, z: about the picture's right,
  // down and forward axes) taken back to the camera's yaw, pitch and roll.
  const cv::Matx33d& r = fit->rotation;
  const double angle = std::acos(std::clamp((cv::trace(r) - 1.0) / 2.0, -1.0, 1.0));
  const double sine = std::sin(angle);
  const double perSkew = sine > 1e-12 ? angle / (2.0 * sine) : 0.5;
  const cv::Vec3d w(r(2, 1) - r(1, 2), r(0, 2) - r(2, 0), r(1, 0) - r(0, 1));
  return platform::DeviceTurn{-w[1] * perSkew * kDegrees, -w[0] * perSkew * kDegrees,
                              -w[2] * perSkew * kDegrees};
}

std::optional<platform::DeviceTurn> RotationEstimator::next(const cv::Mat& luma) {
  reduce(luma, current_);
  const bool comparable = !previous_.corners.empty() &&
                          previous_.pyramid.size() == current_.pyramid.size() &&
                          previous_.image().size() == current_.image().size();
  std::optional<platform::DeviceTurn> measured;
  if (comparable && !current_.corners.empty()) measured = turnBetween(previous_, current_);
  if (measured) {
    // Since the last good frame, less what was assumed for the frames passed over.
    const double frames = passedOver_ + 1.0;
    const platform::DeviceTurn turn{measured->yaw - assumed_.yaw, measured->pitch - assumed_.pitch,
                                    measured->roll - assumed_.roll};
    rate_ = platform::DeviceTurn{measured->yaw / frames, measured->pitch / frames,
                                 measured->roll / frames};
    std::swap(previous_, current_);
    passedOver_ = 0;
    assumed_ = {};
    return turn;
  }
  // A frame that cannot be followed right after ones that could (a hand sweeping past, a blur)
  // is passed over: the turn goes on at the rate it had, and the next frame is compared with
  // the last good one, which takes back what was assumed.
  if (comparable && rate_ && passedOver_ < kLongestGap) {
    ++passedOver_;
    assumed_ = {assumed_.yaw + rate_->yaw, assumed_.pitch + rate_->pitch,
                assumed_.roll + rate_->roll};
    return rate_;
  }
  std::swap(previous_, current_);
  passedOver_ = 0;
  assumed_ = {};
  rate_.reset();
  return std::nullopt;
}

}  // namespace motion
