#pragma once

#include <opencv2/core.hpp>

namespace devices {

// What a camera at the centre of a panorama of the full sphere (equirectangular) sees for a
// heading and a pitch, with the focal length of ghost placement's picture scale (about 308
// pixels for a 360-pixel-wide portrait picture: a horizontal field of 60 degrees) so that
// ghosts stay put against the room.
//
// Turning only shifts the panorama columns, so the tables relative to the heading are kept per
// size and pitch and the heading is added when it changes; a device held still sees the view it
// saw last, which is copied rather than sampled again.
class PanoramaView {
 public:
  // `pixelsPerSample` picture pixels across each sample: 1 for a whole picture, 2 for a chroma
  // plane of half resolution, whose samples sit at the centres of 2 x 2 pixel blocks (its
  // panorama then has half the resolution too).
  explicit PanoramaView(cv::Mat panorama, int pixelsPerSample = 1)
      : panorama_(std::move(panorama)), pixelsPerSample_(pixelsPerSample) {}

  // The degrees across a view's width.
  static double fieldOfView(cv::Size pictureSize);

  // The view `pictureSize` whole-picture pixels large (the samples of a half-resolution view
  // cover it); `view` keeps its pixels if it has the size and type already.
  void render(cv::Size pictureSize, double heading, double pitch, cv::Mat& view);

 private:
  void aim(cv::Size pictureSize, double pitch);
  void turn(double heading);

  const cv::Mat panorama_;
  const int pixelsPerSample_;
  cv::Size pictureSize_;
  double pitch_ = 0;
  double heading_ = 0;
  bool sampled_ = false;     // lastView_ is the view at heading_ for the tables of now
  cv::Mat relativeColumns_;  // panorama column of each sample at heading 0 (not wrapped)
  cv::Mat rows_;             // panorama row of each sample
  cv::Mat columns_;          // panorama column of each sample at heading_, in [0, width)
  cv::Mat lastView_;         // the view at heading_, once sampled
};

}  // namespace devices
