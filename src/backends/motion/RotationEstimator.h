#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "platform/sensors/PoseFusion.h"

namespace motion {

// How a camera turned between two of its frames, from the picture's motion: corners found in
// each cell of a grid (so that one strong object cannot take them all), followed into the next
// frame by pyramidal Lucas-Kanade, their directions seen from the camera fitted by a rotation
// under RANSAC, so that what moves on its own (a person walking by) is left
// out. Works on a reduced copy of the luma (about 320 x 180). A frame too dark, too blurred or
// too bare to follow, or whose motion is no turn of the camera, gives no estimate rather than a
// wrong one. Not thread-safe: one camera's frames in turn.
class RotationEstimator {
 public:
  // `fieldOfView`: degrees across the picture's width.
  explicit RotationEstimator(double fieldOfView) : fieldOfView_(fieldOfView) {}

  // The camera's turn from the frame given before to this one (8-bit luma of any size); for a
  // few frames that cannot tell in a run of ones that could, the turn of the last (taken back
  // by the next that can, compared with the last good one); else none.
  std::optional<platform::DeviceTurn> next(const cv::Mat& luma);

  // What the estimator measures by: a frame has to light up and show this much.
  static constexpr double kDarkestMean = 24;      // mean luma
  static constexpr int kFewestCorners = 6;        // cells with a corner
  static constexpr double kWeakestCorner = 3e-5;  // smaller eigenvalue of a corner's gradients

 private:
  struct Frame {
    std::vector<cv::Mat> pyramid;  // the reduced luma first, with its derivatives, and halves
    std::vector<cv::Point2f> corners;
    const cv::Mat& image() const { return pyramid.front(); }
  };

  // The reduced frame and its corners, into `frame`'s buffers; no corners when it cannot be
  // followed.
  void reduce(const cv::Mat& luma, Frame& frame);
  std::optional<platform::DeviceTurn> turnBetween(const Frame& from, const Frame& to);
  // Where a picture point lies seen from the camera, as a unit vector.
  cv::Vec3d direction(cv::Point2f point, cv::Size size) const;

  // Frames passed over, at most this many in a row.
  static constexpr int kLongestGap = 8;

  double fieldOfView_;
  Frame previous_;  // the last frame that could be followed (no corners: none)
  Frame current_;
  // Buffers kept from frame to frame: a camera's frames are all of one size.
  std::vector<cv::Mat> reductions_;
  cv::Mat strength_;
  std::vector<cv::Point2f> tracked_;
  std::vector<unsigned char> found_;
  std::vector<float> errors_;
  int passedOver_ = 0;
  std::optional<platform::DeviceTurn> rate_;  // a frame's turn, while frames follow
  platform::DeviceTurn assumed_;              // the turn assumed for the frames passed over
};

}  // namespace motion
