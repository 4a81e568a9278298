#include "platform/FloatGaussianBlur.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "platform/VectorKernel.h"

namespace platform {
namespace {

// Sixteen floats, on whatever vector unit the function is built for (four SSE registers, two
// AVX2 ones or one AVX-512 one), read and written wherever they lie.
using Floats = float __attribute__((vector_size(64), aligned(alignof(float))));
constexpr int kLanes = 16;
// A block of sums kept in vector registers while the taps go by.
constexpr int kBlock = 4 * kLanes;

[[gnu::always_inline]] inline const Floats& at(const float* p) {
  return *reinterpret_cast<const Floats*>(p);
}

// `out`[x] = weights[0] centre[x] + sum over i of weights[i] (left(i)[x] + right(i)[x]), for
// `count` values, the sums held in registers block by block while every tap is added.
template <typename Left, typename Right>
[[gnu::always_inline]] inline void addTaps(const float* __restrict centre, Left left, Right right,
                                           const float* __restrict weights, int reach,
                                           float* __restrict out, int count) {
  int x = 0;
  for (; x + kBlock <= count; x += kBlock) {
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
    *reinterpret_cast<Floats*>(out + x) = a;
    *reinterpret_cast<Floats*>(out + x + kLanes) = b;
    *reinterpret_cast<Floats*>(out + x + 2 * kLanes) = c;
    *reinterpret_cast<Floats*>(out + x + 3 * kLanes) = d;
  }
  for (; x + kLanes <= count; x += kLanes) {
    Floats a = weights[0] * at(centre + x);
    for (int i = 1; i <= reach; ++i) a += weights[i] * (at(left(i) + x) + at(right(i) + x));
    *reinterpret_cast<Floats*>(out + x) = a;
  }
  for (; x < count; ++x) {
    float sum = weights[0] * centre[x];
    for (int i = 1; i <= reach; ++i) sum += weights[i] * (left(i)[x] + right(i)[x]);
    out[x] = sum;
  }
}

// One row of the vertical pass: `above`[i] and `below`[i] are the input rows i rows away.
[[UMBRASCOPE_VECTOR_KERNEL]] void columnTaps(const float* const* above, const float* const* below,
                                             const float* weights, int reach, float* out,
                                             int count) {
  addTaps(
      above[0], [&](int i) { return above[i]; }, [&](int i) { return below[i]; }, weights, reach,
      out, count);
}

// One row of the horizontal pass over `centre`, which has `reach` black values either side.
[[UMBRASCOPE_VECTOR_KERNEL]] void rowTaps(const float* centre, const float* weights, int reach,
                                          float* out, int count) {
  addTaps(
      centre, [&](int i) { return centre - i; }, [&](int i) { return centre + i; }, weights, reach,
      out, count);
}

}  // namespace

FloatGaussianBlur::FloatGaussianBlur(double sigma, int reach) {
  const cv::Mat kernel = cv::getGaussianKernel(2 * reach + 1, sigma, CV_32F);
  weights_.assign(kernel.ptr<float>(reach), kernel.ptr<float>(reach) + reach + 1);
}

void FloatGaussianBlur::apply(const cv::Mat& in, cv::Mat& out) {
  CV_Assert(in.type() == CV_32FC1 && in.data != out.data);
  blurColumns(in);
  out.create(in.size(), CV_32FC1);
  blurRows(out);
}

void FloatGaussianBlur::blurColumns(const cv::Mat& in) {
  const int reach = static_cast<int>(weights_.size()) - 1;
  columns_.create(in.size(), CV_32FC1);
  zeros_.assign(static_cast<std::size_t>(in.cols), 0.0f);
  above_.resize(static_cast<std::size_t>(reach + 1));
  below_.resize(static_cast<std::size_t>(reach + 1));
  const auto row = [&](int y) { return y >= 0 && y < in.rows ? in.ptr<float>(y) : zeros_.data(); };
  for (int y = 0; y < in.rows; ++y) {
    for (int i = 0; i <= reach; ++i) {
      above_[static_cast<std::size_t>(i)] = row(y - i);
      below_[static_cast<std::size_t>(i)] = row(y + i);
    }
    columnTaps(above_.data(), below_.data(), weights_.data(), reach, columns_.ptr<float>(y),
               in.cols);
  }
}

void FloatGaussianBlur::blurRows(cv::Mat& out) {
  const int reach = static_cast<int>(weights_.size()) - 1;
  const int width = columns_.cols;
  padded_.assign(static_cast<std::size_t>(width + 2 * reach), 0.0f);
  float* const centre = padded_.data() + reach;
  for (int y = 0; y < columns_.rows; ++y) {
    std::copy_n(columns_.ptr<float>(y), width, centre);
    rowTaps(centre, weights_.data(), reach, out.ptr<float>(y), width);
  }
}

}  // namespace platform
