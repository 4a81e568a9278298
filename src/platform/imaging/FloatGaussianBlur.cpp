#include "platform/imaging/FloatGaussianBlur.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "platform/imaging/ParallelRows.h"
#include "platform/imaging/TileRuns.h"
#include "platform/imaging/VectorKernel.h"

namespace platform {
namespace {

// kBytes / 4 floats in one vector register of that width, read and written wherever they lie.
template <int kBytes>
struct FloatVector;
template <>
struct FloatVector<16> {
  using type = float __attribute__((vector_size(16), aligned(alignof(float))));
};
template <>
struct FloatVector<32> {
  using type = float __attribute__((vector_size(32), aligned(alignof(float))));
};
template <>
struct FloatVector<64> {
  using type = float __attribute__((vector_size(64), aligned(alignof(float))));
};

// Values summed one by one at the end of a stretch: the stretch's length modulo this. A sum
// on scalars may fuse its multiplies and adds otherwise than one on vectors, so which values
// go which way stays the same on every vector unit, and pictures keep their pixels.
constexpr int kVectorStep = 16;

// a x b for indexing, both counts or positions, widened before they are multiplied.
std::size_t product(int a, int b) {
  return static_cast<std::size_t>(a) * static_cast<std::size_t>(b);
}

// `out`[x] = weights[0] centre[x] + sum over i of weights[i] (left(i)[x] + right(i)[x]), for
// `count` values, the sums held in registers block by block while every tap is added.
template <int kBytes, typename Left, typename Right>
[[gnu::always_inline]] inline void addTaps(const float* __restrict centre, Left left, Right right,
                                           const float* __restrict weights, int reach,
                                           float* __restrict out, int count) {
  using Floats = typename FloatVector<kBytes>::type;
  constexpr int kLanes = kBytes / static_cast<int>(sizeof(float));
  static_assert(kVectorStep % kLanes == 0);
  // A block of sums kept in vector registers while the taps go by.
  constexpr int kBlock = 4 * kLanes;
  const int vectorCount = count - count % kVectorStep;
  const auto at = [](const float* p) -> const Floats& {
    return *reinterpret_cast<const Floats*>(p);
  };
  const auto put = [](float* p, const Floats& value) { *reinterpret_cast<Floats*>(p) = value; };
  int x = 0;
  // NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result): constant lane offsets
  for (; x + kBlock <= vectorCount; x += kBlock) {
    // Four named sums, so that they stay in registers.
    Floats a = weights[0] * at(centre + x), b = weights[0] * at(centre + x + kLanes);
    Floats c = weights[0] * at(centre + x + 2 * kLanes),
           d = weights[0] * at(centre + x + 3 * kLanes);
    for (int i = 1; i <= reach; ++i) {
      const float* l = left(i) + x;
      const float* r = right(i) + x;
      a += weights[i] * (at(l) + at(r));
      b += weights[i] * (at(l + kLanes) + at(r + kLanes));
      c += weights[i] * (at(l + 2 * kLanes) + at(r + 2 * kLanes));
      d += weights[i] * (at(l + 3 * kLanes) + at(r + 3 * kLanes));
    }
    put(out + x, a);
    put(out + x + kLanes, b);
    put(out + x + 2 * kLanes, c);
    put(out + x + 3 * kLanes, d);
  }
  // NOLINTEND(bugprone-implicit-widening-of-multiplication-result)
  for (; x < vectorCount; x += kLanes) {
    Floats a = weights[0] * at(centre + x);
    for (int i = 1; i <= reach; ++i) a += weights[i] * (at(left(i) + x) + at(right(i) + x));
    put(out + x, a);
  }
  for (; x < count; ++x) {
    float sum = weights[0] * centre[x];
    for (int i = 1; i <= reach; ++i) sum += weights[i] * (left(i)[x] + right(i)[x]);
    out[x] = sum;
  }
}

// Values [begin, begin + count) of one row of the vertical pass: `above`[i] and `below`[i] are
// the input rows i rows away.
template <int kBytes>
[[gnu::always_inline]] inline void columnTaps(const float* const* above, const float* const* below,
                                              const float* weights, int reach, float* out,
                                              int begin, int count) {
  addTaps<kBytes>(
      above[0] + begin, [&](int i) { return above[i] + begin; },
      [&](int i) { return below[i] + begin; }, weights, reach, out + begin, count);
}

// One row of the horizontal pass over `centre`, which has `reach` values either side.
template <int kBytes>
[[gnu::always_inline]] inline void rowTaps(const float* centre, const float* weights, int reach,
                                           float* out, int count) {
  addTaps<kBytes>(
      centre, [&](int i) { return centre - i; }, [&](int i) { return centre + i; }, weights, reach,
      out, count);
}

// Both passes, built for the vector unit of each width (VectorKernel.h).
template <int kBytes>
struct TapsOfWidth;

#define UMBRASCOPE_TAPS_OF_WIDTH(bytes, unit)                                                  \
  template <>                                                                                  \
  struct TapsOfWidth<bytes> {                                                                  \
    [[unit]] static void columns(const float* const* above, const float* const* below,         \
                                 const float* weights, int reach, float* out, int begin,       \
                                 int count) {                                                  \
      columnTaps<bytes>(above, below, weights, reach, out, begin, count);                      \
    }                                                                                          \
    [[unit]] static void row(const float* centre, const float* weights, int reach, float* out, \
                             int count) {                                                      \
      rowTaps<bytes>(centre, weights, reach, out, count);                                      \
    }                                                                                          \
  };
UMBRASCOPE_TAPS_OF_WIDTH(16, UMBRASCOPE_VECTORISED)
UMBRASCOPE_TAPS_OF_WIDTH(32, UMBRASCOPE_AVX2_KERNEL)
UMBRASCOPE_TAPS_OF_WIDTH(64, UMBRASCOPE_AVX512_KERNEL)
#undef UMBRASCOPE_TAPS_OF_WIDTH

struct TapKernels {
  decltype(&TapsOfWidth<16>::columns) columns;
  decltype(&TapsOfWidth<16>::row) row;
};

template <int kBytes>
TapKernels tapsOfWidth() {
  return {TapsOfWidth<kBytes>::columns, TapsOfWidth<kBytes>::row};
}

// The passes for this machine's widest vector unit.
const TapKernels& machineTaps() {
  static const TapKernels taps = vectorRegisterBytes() == 64   ? tapsOfWidth<64>()
                                 : vectorRegisterBytes() == 32 ? tapsOfWidth<32>()
                                                               : tapsOfWidth<16>();
  return taps;
}

// Whether any of `count` values is not zero, without a branch per value so that it vectorises.
[[UMBRASCOPE_VECTOR_KERNEL]] bool anyNonZero(const float* values, int count) {
  int any = 0;
  for (int i = 0; i < count; ++i) any |= values[i] != 0.0f;
  return any != 0;
}

}  // namespace

FloatGaussianBlur::FloatGaussianBlur(double sigma, int reach) {
  const cv::Mat kernel = cv::getGaussianKernel(2 * reach + 1, sigma, CV_32F);
  weights_.assign(kernel.ptr<float>(reach), kernel.ptr<float>(reach) + reach + 1);
}

void FloatGaussianBlur::apply(const cv::Mat& in, cv::Mat& out) {
  CV_Assert(in.type() == CV_32FC1 && in.data != out.data);
  tiles_ = tilesAcross(in.cols);
  const std::size_t tiles = product(in.rows, tiles_);
  columnsLit_.resize(tiles);
  outputLit_.resize(tiles);
  countLitRows(in);
  blurColumns(in);
  out.create(in.size(), CV_32FC1);
  blurRows(out);
}

void FloatGaussianBlur::countLitRows(const cv::Mat& in) {
  litRowsAbove_.resize(product(tiles_, in.rows + 1));
  for (int t = 0; t < tiles_; ++t) {
    const int begin = t * kTileWidth;
    const int count = std::min(kTileWidth, in.cols - begin);
    int* above = &litRowsAbove_[product(t, in.rows + 1)];
    above[0] = 0;
    for (int y = 0; y < in.rows; ++y) {
      above[y + 1] = above[y] + (anyNonZero(in.ptr<float>(y) + begin, count) ? 1 : 0);
    }
  }
}

void FloatGaussianBlur::blurColumns(const cv::Mat& in) {
  columns_.create(in.size(), CV_32FC1);
  zeros_.assign(static_cast<std::size_t>(in.cols), 0.0f);
  forEachRowStripe(in.rows, [&](int begin, int end) { blurColumns(in, begin, end); });
}

void FloatGaussianBlur::blurColumns(const cv::Mat& in, int begin, int end) {
  const int reach = this->reach();
  // The rows each tap reads.
  std::vector<const float*> above(static_cast<std::size_t>(reach + 1));
  std::vector<const float*> below(static_cast<std::size_t>(reach + 1));
  const auto row = [&](int y) { return y >= 0 && y < in.rows ? in.ptr<float>(y) : zeros_.data(); };
  for (int y = begin; y < end; ++y) {
    const int first = std::max(y - reach, 0);
    const int last = std::min(y + reach, in.rows - 1);
    const auto litWithinReach = [&](int t) {
      const int* litAbove = &litRowsAbove_[product(t, in.rows + 1)];
      return litAbove[last + 1] - litAbove[first] > 0;
    };
    for (int i = 0; i <= reach; ++i) {
      above[static_cast<std::size_t>(i)] = row(y - i);
      below[static_cast<std::size_t>(i)] = row(y + i);
    }
    float* out = columns_.ptr<float>(y);
    for (int t = 0; t < tiles_; ++t) lit(columnsLit_, y, t) = litWithinReach(t);
    forEachTileRun(
        in.cols, kTileWidth, [&](int t) { return lit(columnsLit_, y, t) != 0; },
        [&](int x, int count) {
          machineTaps().columns(above.data(), below.data(), weights_.data(), reach, out, x, count);
        },
        [&](int x, int count) { std::fill_n(out + x, count, 0.0f); });
  }
}

void FloatGaussianBlur::blurRows(cv::Mat& out) {
  forEachRowStripe(out.rows, [&](int begin, int end) { blurRows(out, begin, end); });
}

void FloatGaussianBlur::blurRows(cv::Mat& out, int begin, int end) {
  const int reach = this->reach();
  const int width = columns_.cols;
  const int tilesReached = tilesAcross(reach);
  // A row of the vertical pass with black beyond its ends.
  std::vector<float> padded(static_cast<std::size_t>(width + 2 * reach), 0.0f);
  float* const centre = padded.data() + reach;
  for (int y = begin; y < end; ++y) {
    bool rowLit = false;
    for (int t = 0; t < tiles_; ++t) {
      bool near = false;
      for (int n = std::max(t - tilesReached, 0); n <= std::min(t + tilesReached, tiles_ - 1);
           ++n) {
        near = near || lit(columnsLit_, y, n) != 0;
      }
      lit(outputLit_, y, t) = near;
      rowLit = rowLit || near;
    }
    float* row = out.ptr<float>(y);
    if (rowLit) std::copy_n(columns_.ptr<float>(y), width, centre);
    forEachTileRun(
        width, kTileWidth, [&](int t) { return lit(outputLit_, y, t) != 0; },
        [&](int x, int count) {
          machineTaps().row(centre + x, weights_.data(), reach, row + x, count);
        },
        [&](int x, int count) { std::fill_n(row + x, count, 0.0f); });
  }
}

}  // namespace platform
