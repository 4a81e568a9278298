#pragma once

#include <memory>
#include <opencv2/core.hpp>

#include "platform/imaging/Image.h"

namespace platform::drawing {

// Pictures the app draws in code (instruments, the spirit board) are drawn at twice the
// screen's point size, so they stay crisp on a scaled window. Coordinates below are points.
inline constexpr int kPixelsPerPoint = 2;

// A clear RGBA picture; opaque strokes drawn on it stay premultiplied.
cv::Mat blankPicture(int widthPoints, int heightPoints);
cv::Point pointAt(double x, double y);
cv::Size radii(double rx, double ry);
// The picture over a soft glow of itself: blurred by `sigma` points and laid beneath.
cv::Mat withGlow(const cv::Mat& picture, double sigma, double strength);
std::shared_ptr<const Image> finished(const cv::Mat& pixels);

}  // namespace platform::drawing
