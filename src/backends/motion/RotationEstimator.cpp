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

std::vector<cv::Point2f> gridCorners(const cv::Mat& image) {
  cv::Mat strength;
  cv::cornerMinEigenVal(image, strength, 3, 3);
  std::vector<cv::Point2f> corners;
  const int cellWidth = (image.cols - 2 * kMargin) / kGridColumns;
  const int cellHeight = (image.rows - 2 * kMargin) / kGridRows;
  if (cellWidth < 4 || cellHeight < 4) return corners;
  for (int row = 0; row < kGridRows; ++row) {
    for (int column = 0; column < kGridColumns; ++column) {
      const cv::Rect cell(kMargin + column * cellWidth, kMargin + row * cellHeight, cellWidth,
                          cellHeight);
      double strongest = 0;
      cv::Point at;
      cv::minMaxLoc(strength(cell), nullptr, &strongest, nullptr, &at);
      if (strongest >= RotationEstimator::kWeakestCorner) {
        corners.emplace_back(static_cast<float>(cell.x + at.x), static_cast<float>(cell.y + at.y));
      }
    }
  }
  return corners;
}

}  // namespace

RotationEstimator::Frame RotationEstimator::reduced(const cv::Mat& luma) const {
  Frame frame;
  const double scale =
      std::min(1.0, std::sqrt(kReducedArea / (static_cast<double>(luma.cols) * luma.rows)));
  if (scale < 1.0) {
    cv::resize(luma, frame.image, cv::Size(), scale, scale, cv::INTER_AREA);
  } else {
    frame.image = luma.clone();
  }
  if (cv::mean(frame.image)[0] < kDarkestMean) return frame;
  auto corners = gridCorners(frame.image);
  if (static_cast<int>(corners.size()) >= kFewestCorners) frame.corners = std::move(corners);
  return frame;
}

cv::Vec3d RotationEstimator::direction(cv::Point2f point, cv::Size size) const {
  const double focal = size.width / 2.0 / std::tan(fieldOfView_ / 2.0 / kDegrees);
  // Right, down, forwards: a turn of the camera turns these, where pixels would stretch towards
  // the edges of the picture.
  return cv::normalize(
      cv::Vec3d(point.x + 0.5 - size.width / 2.0, point.y + 0.5 - size.height / 2.0, focal));
}

std::optional<platform::DeviceTurn> RotationEstimator::turnBetween(const Frame& from,
                                                                   const cv::Mat& to) const {
  std::vector<cv::Point2f> tracked;
  std::vector<unsigned char> found;
  std::vector<float> errors;
  cv::calcOpticalFlowPyrLK(from.image, to, from.corners, tracked, found, errors, cv::Size(15, 15),
                           2);
  std::vector<cv::Vec3d> before, after;
  std::vector<int> columns;
  const cv::Rect inside(0, 0, to.cols, to.rows);
  for (std::size_t i = 0; i < tracked.size(); ++i) {
    if (!found[i] || !inside.contains(cv::Point(tracked[i]))) continue;
    columns.push_back(
        static_cast<int>(from.corners[i].x * kGridColumns / static_cast<float>(to.cols)));
    before.push_back(direction(from.corners[i], to.size()));
    after.push_back(direction(tracked[i], to.size()));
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
  Frame frame = reduced(luma);
  const bool comparable =
      previous_ && !previous_->corners.empty() && previous_->image.size() == frame.image.size();
  std::optional<platform::DeviceTurn> measured;
  if (comparable && !frame.corners.empty()) measured = turnBetween(*previous_, frame.image);
  if (measured) {
    // Since the last good frame, less what was assumed for the frames passed over.
    const double frames = passedOver_ + 1.0;
    const platform::DeviceTurn turn{measured->yaw - assumed_.yaw, measured->pitch - assumed_.pitch,
                                    measured->roll - assumed_.roll};
    rate_ = platform::DeviceTurn{measured->yaw / frames, measured->pitch / frames,
                                 measured->roll / frames};
    previous_ = std::move(frame);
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
  previous_ = std::move(frame);
  passedOver_ = 0;
  assumed_ = {};
  rate_.reset();
  return std::nullopt;
}

}  // namespace motion
