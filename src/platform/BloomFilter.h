#pragma once

#include <array>
#include <opencv2/core.hpp>
#include <vector>

namespace platform {

// The bloom of one 8-bit channel (ImageFilters::bloom gives the formula) with its work buffers
// kept from call to call, so that a frame chain allocates nothing per frame.
//
// The halo is a Gaussian of sigma = radius, smooth enough to be computed on a grid `factor`
// times coarser: the bright pass averaged over factor x factor cells, a Gaussian on the coarse
// grid whose sigma is what remains of the radius once the averaging and the bilinear read-back
// are counted, then read back bilinearly at every pixel. The coarse sigma stays near a fixed
// number of cells, so the blur's cost does not grow with the radius, and the glow stays well
// within one grey level of a full-resolution halo. exp() and the screen blend go through a
// table of the halo.
class BloomFilter {
 public:
  BloomFilter(double radius, double intensity);

  // `out` gets the bloom of `grey` (CV_8UC1); it may be `grey` itself.
  void apply(const cv::Mat& grey, cv::Mat& out);

  int factor() const { return factor_; }

 private:
  // The bright pass of `grey` averaged over cells, with a margin of black cells on each side:
  // the halo beyond the picture's edges is needed to read back its border pixels.
  void averageBrightCells(const cv::Mat& grey);
  // The halo read back at every pixel of rows [begin, end), then the glow blended in.
  void blendRows(const cv::Mat& grey, cv::Mat& out, int begin, int end) const;

  int factor_;
  double coarseSigma_;
  std::array<float, 256> brightPass_;
  // e^(-gain x halo) for halo = i / (size - 1).
  std::vector<float> attenuation_;
  // Coarse cell and weight of the bilinear read-back, per pixel column.
  std::vector<int> cellOfColumn_;
  std::vector<float> weightOfColumn_;
  std::vector<float> rowSums_;
  cv::Mat cells_;
  cv::Mat halo_;
};

}  // namespace platform
