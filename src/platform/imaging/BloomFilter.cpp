#include "platform/imaging/BloomFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "platform/imaging/ParallelRows.h"
#include "platform/imaging/TileRuns.h"
#include "platform/imaging/VectorKernel.h"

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
// NOLINTNEXTLINE(bugprone-incorrect-roundings): a positive constant; lround is not constexpr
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

// e^x for x <= 0, to a few parts in 10^7: x / ln 2 split into a whole power of two and a
// remainder within half of one, whose power of two comes from its series. Written so that the
// compiler can put it on any vector unit.
[[gnu::always_inline]] inline float exponential(float x) {
  const float scaled = x * 1.44269504f;
  const float t = scaled > -126.0f ? scaled : -126.0f;
  const int whole = static_cast<int>(t - 0.5f);
  const float r = (t - static_cast<float>(whole)) * 0.693147181f;
  const float series =
      1.0f + r * (1.0f + r * (0.5f + r * (1.0f / 6 +
                                          r * (1.0f / 24 + r * (1.0f / 120 + r * (1.0f / 720))))));
  return __builtin_bit_cast(float, __builtin_bit_cast(int, series) + whole * (1 << 23));
}

// The screen blend of the glow 1 - e over the level `in`, rounded.
[[gnu::always_inline]] inline std::uint8_t screen(std::uint8_t in, float e) {
  return static_cast<std::uint8_t>(static_cast<int>(255.5f - e * static_cast<float>(255 - in)));
}

// `width` pixels of a row of the bloom on 2 x 2 cells, from an even pixel on: the halo's cell
// rows `above` and `below` (from that pixel's cell on) mixed `down` of the way, then read back
// at the pixels a quarter cell either side of each cell's centre, and the glow of
// e^(-gain halo) blended in.
[[UMBRASCOPE_VECTOR_KERNEL]] void glowRowOnCells(const float* __restrict above,
                                                 const float* __restrict below, float down,
                                                 float minusGain, const std::uint8_t* __restrict in,
                                                 std::uint8_t* __restrict out, int width,
                                                 float* __restrict cellRow) {
  const int cells = width / 2 + 2;
  for (int i = 0; i < cells; ++i)
    cellRow[i] = (above[i] + down * (below[i] - above[i])) * minusGain;
  // NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result): offsets within one row of
  // a picture, whose width cameras and decoders keep far below INT_MAX / 2
  for (int j = 0; j < width / 2; ++j) {
    out[2 * j] = screen(in[2 * j], exponential(0.25f * cellRow[j] + 0.75f * cellRow[j + 1]));
    out[2 * j + 1] =
        screen(in[2 * j + 1], exponential(0.75f * cellRow[j + 1] + 0.25f * cellRow[j + 2]));
  }
  if (width % 2 != 0) {
    const int j = width / 2;
    out[2 * j] = screen(in[2 * j], exponential(0.25f * cellRow[j] + 0.75f * cellRow[j + 1]));
  }
  // NOLINTEND(bugprone-implicit-widening-of-multiplication-result)
}

// `width` pixels of a row of the bloom on a halo of the picture's own resolution.
[[UMBRASCOPE_VECTOR_KERNEL]] void glowRowOnPixels(const float* __restrict halo, float minusGain,
                                                  const std::uint8_t* __restrict in,
                                                  std::uint8_t* __restrict out, int width) {
  for (int x = 0; x < width; ++x) out[x] = screen(in[x], exponential(minusGain * halo[x]));
}

}  // namespace

BloomFilter::BloomFilter(double radius, double intensity)
    : factor_(radius >= kCellSide * kCellsPerSigma ? kCellSide : 1),
      coarseSigma_(std::sqrt(std::max(radius * radius - cellVariance(factor_), 0.0)) / factor_),
      gain_(static_cast<float>(kGainPerIntensity * intensity)),
      blur_(coarseSigma_, static_cast<int>(std::ceil(kSigmasReached * coarseSigma_))) {}

void BloomFilter::apply(const cv::Mat& grey, cv::Mat& out) {
  CV_Assert(grey.type() == CV_8UC1);
  averageBrightCells(grey);
  blur_.apply(cells_, halo_);
  out.create(grey.size(), CV_8UC1);
  forEachRowStripe(grey.rows, [&](int begin, int end) { blendRows(grey, out, begin, end); });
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

void BloomFilter::blendRows(const cv::Mat& grey, cv::Mat& out, int begin, int end) const {
  const int width = grey.cols;
  const float minusGain = -gain_;
  std::vector<float> cellRow(static_cast<std::size_t>(halo_.cols));
  for (int y = begin; y < end; ++y) {
    const uchar* in = grey.ptr<uchar>(y);
    uchar* to = out.ptr<uchar>(y);
    // Pixel rows 2i and 2i + 1 lie a quarter cell above and below the centre of cell row i.
    const int above = factor_ == 1 ? y + kMarginCells : y / 2 + kMarginCells - (y % 2 == 0 ? 1 : 0);
    const int below = factor_ == 1 ? above : above + 1;
    forEachTileRun(
        width, factor_ * FloatGaussianBlur::kTileWidth,
        [&](int tile) { return glowsOnTile(above, below, tile); },
        [&](int x, int count) {
          if (factor_ == 1) {
            glowRowOnPixels(halo_.ptr<float>(above) + kMarginCells + x, minusGain, in + x, to + x,
                            count);
          } else {
            glowRowOnCells(halo_.ptr<float>(above) + x / 2, halo_.ptr<float>(below) + x / 2,
                           y % 2 == 0 ? 0.75f : 0.25f, minusGain, in + x, to + x, count,
                           cellRow.data());
          }
        },
        [&](int x, int count) {
          if (in != to) std::copy_n(in + x, count, to + x);
        });
  }
}

bool BloomFilter::glowsOnTile(int above, int below, int tile) const {
  // The pixels of a halo tile read the halo from that tile and, at their right end, from the
  // next one.
  const int tiles = FloatGaussianBlur::tilesAcross(halo_.cols);
  const auto black = [&](int t) {
    return t >= tiles || (blur_.isBlackTile(above, t) && blur_.isBlackTile(below, t));
  };
  return !(black(tile) && black(tile + 1));
}

}  // namespace platform
