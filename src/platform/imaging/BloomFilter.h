#pragma once

#include <opencv2/core.hpp>

#include "platform/imaging/FloatGaussianBlur.h"

namespace platform {

// The bloom of one 8-bit channel (ImageFilters::bloom gives the formula) with its work buffers
// kept from call to call, so that a frame chain allocates nothing per frame.
//
// The halo is a Gaussian of sigma = radius, smooth enough, for a radius of 10 or more, to be
// computed on a grid of 2 x 2 pixel cells: the bright pass averaged over each cell, a Gaussian
// on the cells whose sigma is what remains of the radius once the averaging and the bilinear
// read-back are counted, then read back bilinearly at every pixel. The glow stays within half
// a grey level of a full-resolution halo, and the blur has a quarter of the pixels to cover.
// Where no bright cell lies within the halo's reach the halo is black and the pixels keep
// their level, so those parts of a dim picture are copied rather than worked on.
class BloomFilter {
 public:
  BloomFilter(double radius, double intensity);

  // `out` gets the bloom of `grey` (CV_8UC1); it may be `grey` itself.
  void apply(const cv::Mat& grey, cv::Mat& out);

 private:
  // The bright pass of `grey` averaged over cells into cells_, with a margin of black cells on
  // each side: the halo beyond the picture's edges is needed to read back its border pixels.
  void averageBrightCells(const cv::Mat& grey);
  // The halo read back at every pixel of rows [begin, end), then the glow blended in.
  void blendRows(const cv::Mat& grey, cv::Mat& out, int begin, int end) const;
  // Whether the pixels of halo tile `tile` (FloatGaussianBlur's tiles) of a row that reads the
  // halo's rows `above` and `below` may glow; the others stay as they are.
  bool glowsOnTile(int above, int below, int tile) const;

  int factor_;
  double coarseSigma_;
  float gain_;
  FloatGaussianBlur blur_;
  cv::Mat cells_;  // bright pass per cell, with the black margin
  cv::Mat halo_;
};

}  // namespace platform
