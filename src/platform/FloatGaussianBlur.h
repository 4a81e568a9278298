#pragma once

#include <opencv2/core.hpp>
#include <vector>

namespace platform {

// A Gaussian blur of a one-channel float picture, black beyond its edges, with its kernel and
// work buffers kept from call to call. Both passes add up mirrored pairs of taps on blocks of
// a row held in vector registers, on the widest vector unit the machine has.
class FloatGaussianBlur {
 public:
  // A kernel of sigma `sigma` reaching `reach` pixels either side.
  FloatGaussianBlur(double sigma, int reach);

  // `out` gets the blur of `in` (CV_32FC1); `out` must not be `in`.
  void apply(const cv::Mat& in, cv::Mat& out);

 private:
  void blurColumns(const cv::Mat& in);
  void blurRows(cv::Mat& out);

  std::vector<float> weights_;  // the centre tap, then each pair's
  cv::Mat columns_;             // after the vertical pass
  std::vector<float> zeros_;
  std::vector<const float*> above_, below_;  // the rows each tap reads in the vertical pass
  std::vector<float> padded_;
};

}  // namespace platform
