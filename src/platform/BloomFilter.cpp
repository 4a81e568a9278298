#include "platform/BloomFilter.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/hal/hal.hpp>
#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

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
// Cells are used once the halo's sigma spans this many of them; with fewer, the bilinear
// read-back would bend the halo by more than a grey level of glow.
constexpr double kCellsPerSigma = 5.0;
// Side of a cell, in pixels, when cells are used.
constexpr int kCellSide = 2;
// Black cells around the grid, enough for the read-back of the border pixels.
constexpr int kMarginCells = 1;
// The bright pass max(v / 255 - threshold, 0) / (1 - threshold) of an 8-bit level v is
// max(2 v - 153, 0) / 357: an integer over a constant, summed exactly over a cell.
constexpr int kDoubledThreshold = static_cast<int>(2 * 255 * kThreshold + 0.5);
constexpr int kBrightFullScale = 2 * 255 - kDoubledThreshold;

// The summed bright pass of cells of two pixel rows `top` and `bottom` (`bottom` may be null:
// black), `width` pixels, into `cells` (the cell sums times `unit`).
void sumBrightPairs(const uchar* top, const uchar* bottom, int width, float unit, float* cells) {
  int x = 0;
  const cv::v_uint16x8 threshold = cv::v_setall_u16(kDoubledThreshold);
  const cv::v_int16x8 ones = cv::v_setall_s16(1);
  const cv::v_float32x4 unitV = cv::v_setall_f32(unit);
  // Bright pass of 16 pixels as two halves, saturated at 0.
  const auto bright = [&](const uchar* row, cv::v_uint16x8& low, cv::v_uint16x8& high) {
    cv::v_expand(cv::v_load(row), low, high);
    low = (low + low) - threshold;
    high = (high + high) - threshold;
  };
  if (bottom) {
    for (; x + 16 <= width; x += 16) {
      cv::v_uint16x8 a0, a1, b0, b1;
      bright(top + x, a0, a1);
      bright(bottom + x, b0, b1);
      // Pixel pairs summed by one multiply-add each; the sums stay far below 2^15.
      const cv::v_int32x4 low = cv::v_dotprod(cv::v_reinterpret_as_s16(a0 + b0), ones);
      const cv::v_int32x4 high = cv::v_dotprod(cv::v_reinterpret_as_s16(a1 + b1), ones);
      cv::v_store(cells + x / 2, cv::v_cvt_f32(low) * unitV);
      cv::v_store(cells + x / 2 + 4, cv::v_cvt_f32(high) * unitV);
    }
  }
  const auto level = [](const uchar* row, int i) {
    return std::max(2 * row[i] - kDoubledThreshold, 0);
  };
  for (; x < width; x += 2) {
    int sum = level(top, x) + (x + 1 < width ? level(top, x + 1) : 0);
    if (bottom) sum += level(bottom, x) + (x + 1 < width ? level(bottom, x + 1) : 0);
    cells[x / 2] = static_cast<float>(sum) * unit;
  }
}

// Variance the cells add to the halo, in pixels squared: the box average over a cell, and the
// bilinear read-back averaged over the pixels' places within their cell.
double cellVariance(int side) {
  const double k = side;
  double meanDistance = 0, meanSquare = 0;
  for (int j = 0; j < side; ++j) {
    const double d = (j - (k - 1) / 2) / k;
    meanDistance += std::abs(d) / k;
    meanSquare += d * d / k;
  }
  return (k * k - 1) / 12 + k * k * (meanDistance - meanSquare);
}

// `out` = 255 - e (255 - in), rounded: the screen blend of the glow 1 - e over `in`.
void screenBlend(const uchar* in, const float* e, uchar* out, int count) {
  int x = 0;
  const cv::v_float32x4 white = cv::v_setall_f32(255.0f), whiteAndHalf = cv::v_setall_f32(255.5f);
  for (; x + 16 <= count; x += 16) {
    cv::v_uint16x8 halves[2];
    cv::v_expand(cv::v_load(in + x), halves[0], halves[1]);
    cv::v_int32x4 levels[4];
    for (int q = 0; q < 4; ++q) {
      cv::v_uint32x4 low, high;
      cv::v_expand(halves[q / 2], low, high);
      const cv::v_float32x4 c = cv::v_cvt_f32(cv::v_reinterpret_as_s32(q % 2 == 0 ? low : high));
      levels[q] = cv::v_trunc(whiteAndHalf - cv::v_load(e + x + 4 * q) * (white - c));
    }
    cv::v_store(out + x, cv::v_pack_u(cv::v_pack(levels[0], levels[1]),
                                      cv::v_pack(levels[2], levels[3])));
  }
  for (; x < count; ++x) {
    out[x] = static_cast<uchar>(255.5f - e[x] * static_cast<float>(255 - in[x]));
  }
}

}  // namespace

BloomFilter::BloomFilter(double radius, double intensity)
    : factor_(radius >= kCellSide * kCellsPerSigma ? kCellSide : 1),
      coarseSigma_(std::sqrt(std::max(radius * radius - cellVariance(factor_), 0.0)) / factor_),
      gain_(static_cast<float>(kGainPerIntensity * intensity)) {}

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
  out.create(grey.size(), CV_8UC1);
  cv::parallel_for_(cv::Range(0, grey.rows),
                    [&](const cv::Range& rows) { blendRows(grey, out, rows.start, rows.end); });
}

void BloomFilter::averageBrightCells(const cv::Mat& grey) {
  const int k = factor_;
  const cv::Size cells((grey.cols + k - 1) / k, (grey.rows + k - 1) / k);
  cells_.create(cells.height + 2 * kMarginCells, cells.width + 2 * kMarginCells, CV_32F);
  cells_.setTo(0);
  // Pixels beyond the picture's right and bottom edges count as black.
  const float unit = 1.0f / static_cast<float>(kBrightFullScale * k * k);
  for (int cy = 0; cy < cells.height; ++cy) {
    float* row = cells_.ptr<float>(cy + kMarginCells) + kMarginCells;
    const uchar* top = grey.ptr<uchar>(cy * k);
    if (k == 1) {
      for (int x = 0; x < grey.cols; ++x) {
        row[x] = static_cast<float>(std::max(2 * top[x] - kDoubledThreshold, 0)) * unit;
      }
    } else {
      const uchar* bottom = cy * k + 1 < grey.rows ? grey.ptr<uchar>(cy * k + 1) : nullptr;
      sumBrightPairs(top, bottom, grey.cols, unit, row);
    }
  }
}

void BloomFilter::exponentRow(int y, int width, float* cellRow, float* row) const {
  const int cells = halo_.cols;
  const float* above;
  const float* below;
  float down;
  if (factor_ == 1) {
    above = below = halo_.ptr<float>(y + kMarginCells);
    down = 0;
  } else {
    // Pixel rows 2i and 2i + 1 lie a quarter cell above and below the centre of cell row i.
    const int cellRowIndex = y / 2 + kMarginCells - (y % 2 == 0 ? 1 : 0);
    above = halo_.ptr<float>(cellRowIndex);
    below = halo_.ptr<float>(cellRowIndex + 1);
    down = y % 2 == 0 ? 0.75f : 0.25f;
  }
  const float minusGain = -gain_;
  const cv::v_float32x4 downV = cv::v_setall_f32(down), minusGainV = cv::v_setall_f32(minusGain);
  int i = 0;
  for (; i + 4 <= cells; i += 4) {
    const cv::v_float32x4 a = cv::v_load(above + i), b = cv::v_load(below + i);
    cv::v_store(cellRow + i, (a + downV * (b - a)) * minusGainV);
  }
  for (; i < cells; ++i) cellRow[i] = (above[i] + down * (below[i] - above[i])) * minusGain;

  if (factor_ == 1) {
    std::copy(cellRow + kMarginCells, cellRow + kMarginCells + width, row);
    return;
  }
  // Pixel 2j lies a quarter cell left of cell j's centre, pixel 2j + 1 a quarter right.
  const cv::v_float32x4 quarter = cv::v_setall_f32(0.25f), threeQuarters = cv::v_setall_f32(0.75f);
  const int pairs = (width + 1) / 2;
  int j = 0;
  for (; j + 4 <= pairs && 2 * j + 8 <= width; j += 4) {
    const cv::v_float32x4 left = cv::v_load(cellRow + j);
    const cv::v_float32x4 centre = cv::v_load(cellRow + j + 1);
    const cv::v_float32x4 right = cv::v_load(cellRow + j + 2);
    cv::v_float32x4 even = quarter * left + threeQuarters * centre;
    cv::v_float32x4 odd = threeQuarters * centre + quarter * right;
    cv::v_float32x4 first, second;
    cv::v_zip(even, odd, first, second);
    cv::v_store(row + 2 * j, first);
    cv::v_store(row + 2 * j + 4, second);
  }
  for (; j < pairs; ++j) {
    row[2 * j] = 0.25f * cellRow[j] + 0.75f * cellRow[j + 1];
    if (2 * j + 1 < width) row[2 * j + 1] = 0.75f * cellRow[j + 1] + 0.25f * cellRow[j + 2];
  }
}

void BloomFilter::blendRows(const cv::Mat& grey, cv::Mat& out, int begin, int end) const {
  const int width = grey.cols;
  std::vector<float> cellRow(static_cast<std::size_t>(halo_.cols));
  std::vector<float> exponent(static_cast<std::size_t>(width));
  std::vector<float> attenuation(static_cast<std::size_t>(width));
  for (int y = begin; y < end; ++y) {
    exponentRow(y, width, cellRow.data(), exponent.data());
    // e^(-gain halo), on the widest vector unit the machine has.
    cv::hal::exp32f(exponent.data(), attenuation.data(), width);
    screenBlend(grey.ptr<uchar>(y), attenuation.data(), out.ptr<uchar>(y), width);
  }
}

}  // namespace platform
