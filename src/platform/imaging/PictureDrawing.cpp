/*
 * Supports drawing in points on canvases of two pixels a point: start from a clear canvas, draw at
 * converted coordinates, perhaps add a glow, then freeze the result as an Image.
 */
#include "platform/imaging/PictureDrawing.h"

#include <cmath>
#include <opencv2/imgproc.hpp>

namespace platform::drawing {

cv::Mat blankPicture(int widthPoints, int heightPoints) {
  return cv::Mat(heightPoints * kPixelsPerPoint, widthPoints * kPixelsPerPoint, CV_8UC4,
                 cv::Scalar::all(0));
}

cv::Point pointAt(double x, double y) {
  return {static_cast<int>(std::lround(x * kPixelsPerPoint)),
          static_cast<int>(std::lround(y * kPixelsPerPoint))};
}

cv::Size radii(double rx, double ry) {
  return {static_cast<int>(std::lround(rx * kPixelsPerPoint)),
          static_cast<int>(std::lround(ry * kPixelsPerPoint))};
}

cv::Mat withGlow(const cv::Mat& picture, double sigma, double strength) {
  cv::Mat halo;
  cv::GaussianBlur(picture, halo, cv::Size(), sigma * kPixelsPerPoint);
  cv::Mat out;
  // Added channel by channel, alpha included, and saturated at 255.
  cv::addWeighted(halo, strength, picture, 1.0, 0, out);
  return out;
}

std::shared_ptr<const Image> finished(const cv::Mat& pixels) {
  // Copies of a cv::Mat share pixels, so the clone keeps later drawing on `pixels` out of the
  // image.
  return std::make_shared<const Image>(pixels.clone());
}

}  // namespace platform::drawing
