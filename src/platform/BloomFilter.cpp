#include "platform/BloomFilter.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

namespace platform {
namespace {

// Only what is brighter than this grey makes a bloom: a dim room keeps its contrast.
constexpr double kThreshold = 0.3;
// The glow per unit of intensity and of halo: at intensity 10 a halo of a quarter white lifts
// what it covers 63 % of the way to white.
constexpr double kGainPerIntensity = 0.4;
// The halo's kernel reaches 4 sigma: its tail beyond 3 sigma would still lift a black pixel
// next to a white area by more than a grey level.
constexpr double kSigmasReached = 4.0;
// The coarse grid is chosen so that the halo's sigma spans about this many cells: below it the
// bilinear read-back would bend the halo by more than a third of a grey level.
constexpr double kCellsPerSigma = 5.0;
// Steps of the halo table over [0, 1]: one step moves a glow by less than 0.07 grey level.
constexpr int kHaloSteps = 16384;
// Black cells around the coarse grid, enough for the read-back of the border pixels.
constexpr int kMarginCells = 1;

// The centre of the coarse cell under pixel `p`, in cells of the margined grid.
double cellPosition(int p, int factor) {
  return (p - (factor - 1) / 2.0) / factor + kMarginCells;
}

// Variance the coarse grid adds to the halo, in pixels squared: the box average over a cell,
// and the bilinear read-back averaged over the pixels' places within their cell.
double coarseGridVariance(int factor) {
  const double k = factor;
  double meanDistance = 0, meanSquare = 0;
  for (int j = 0; j < factor; ++j) {
    const double d = (j - (k - 1) / 2) / k;
    meanDistance += std::abs(d) / k;
    meanSquare += d * d / k;
  }
  return (k * k - 1) / 12 + k * k * (meanDistance - meanSquare);
}

}  // namespace

BloomFilter::BloomFilter(double radius, double intensity)
    : factor_(std::max(1, static_cast<int>(radius / kCellsPerSigma))),
      coarseSigma_(std::sqrt(std::max(radius * radius - coarseGridVariance(factor_), 0.0)) /
                   factor_),
      attenuation_(kHaloSteps + 1) {
  for (int v = 0; v < 256; ++v) {
    brightPass_[static_cast<std::size_t>(v)] =
        static_cast<float>(std::max(v / 255.0 - kThreshold, 0.0) / (1.0 - kThreshold));
  }
  const double gain = kGainPerIntensity * intensity;
  for (int i = 0; i <= kHaloSteps; ++i) {
    attenuation_[static_cast<std::size_t>(i)] =
        static_cast<float>(std::exp(-gain * i / kHaloSteps));
  }
}

void BloomFilter::apply(const cv::Mat& grey, cv::Mat& out) {
  CV_Assert(grey.type() == CV_8UC1);
  averageBrightCells(grey);
  if (coarseSigma_ > 0) {
    const int reach = static_cast<int>(std::ceil(kSigmasReached * coarseSigma_));
    cv::GaussianBlur(cells_, halo_, cv::Size(2 * reach + 1, 2 * reach + 1), coarseSigma_,
                     coarseSigma_, cv::BORDER_CONSTANT);
  } else {
    cells_.copyTo(halo_);
  }

  const int width = grey.cols;
  cellOfColumn_.resize(static_cast<std::size_t>(width));
  weightOfColumn_.resize(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    const double position = cellPosition(x, factor_);
    const double cell = std::floor(position);
    cellOfColumn_[static_cast<std::size_t>(x)] = static_cast<int>(cell);
    weightOfColumn_[static_cast<std::size_t>(x)] = static_cast<float>(position - cell);
  }
  out.create(grey.size(), CV_8UC1);
  cv::parallel_for_(cv::Range(0, grey.rows),
                    [&](const cv::Range& rows) { blendRows(grey, out, rows.start, rows.end); });
}

void BloomFilter::averageBrightCells(const cv::Mat& grey) {
  const int k = factor_;
  const int columns = (grey.cols + k - 1) / k, rows = (grey.rows + k - 1) / k;
  cells_.create(rows + 2 * kMarginCells, columns + 2 * kMarginCells, CV_32F);
  cells_.setTo(0);
  rowSums_.resize(static_cast<std::size_t>(columns * k));
  const float cellShare = 1.0f / static_cast<float>(k * k);
  for (int cy = 0; cy < rows; ++cy) {
    // Pixels beyond the picture's right and bottom edges count as black.
    std::fill(rowSums_.begin(), rowSums_.end(), 0.0f);
    for (int y = cy * k; y < std::min(cy * k + k, grey.rows); ++y) {
      const uchar* in = grey.ptr<uchar>(y);
      for (int x = 0; x < grey.cols; ++x) rowSums_[static_cast<std::size_t>(x)] += brightPass_[in[x]];
    }
    float* cell = cells_.ptr<float>(cy + kMarginCells) + kMarginCells;
    for (int cx = 0; cx < columns; ++cx) {
      float sum = 0;
      for (int j = 0; j < k; ++j) sum += rowSums_[static_cast<std::size_t>(cx * k + j)];
      cell[cx] = sum * cellShare;
    }
  }
}

void BloomFilter::blendRows(const cv::Mat& grey, cv::Mat& out, int begin, int end) const {
  const float haloScale = kHaloSteps;
  for (int y = begin; y < end; ++y) {
    const double position = cellPosition(y, factor_);
    const int cellRow = static_cast<int>(std::floor(position));
    const float down = static_cast<float>(position - cellRow);
    const float* above = halo_.ptr<float>(cellRow);
    const float* below = halo_.ptr<float>(cellRow + 1);
    const uchar* in = grey.ptr<uchar>(y);
    uchar* shown = out.ptr<uchar>(y);
    for (int x = 0; x < grey.cols; ++x) {
      const int c = cellOfColumn_[static_cast<std::size_t>(x)];
      const float across = weightOfColumn_[static_cast<std::size_t>(x)];
      const float top = above[c] + across * (above[c + 1] - above[c]);
      const float bottom = below[c] + across * (below[c + 1] - below[c]);
      const float halo = top + down * (bottom - top);
      const int step = std::clamp(static_cast<int>(halo * haloScale + 0.5f), 0, kHaloSteps);
      // out = c + (1 - e^(-g halo)) (255 - c) = 255 - e^(-g halo) (255 - c), rounded
      const float e = attenuation_[static_cast<std::size_t>(step)];
      shown[x] = static_cast<uchar>(255.5f - e * static_cast<float>(255 - in[x]));
    }
  }
}

}  // namespace platform
