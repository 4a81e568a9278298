#include "backends/qt/drawing/PictureTransformer.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "backends/qt/drawing/KeptByFrame.h"
#include "platform/imaging/VectorKernel.h"

namespace qtbackend {
namespace {

// a and b blended, b weighing `w` of 256, two channels at a time.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t rb = (((a & 0xff00ff) * (256 - w) + (b & 0xff00ff) * w) >> 8) & 0xff00ff;
  const std::uint32_t ag =
      (((a >> 8) & 0xff00ff) * (256 - w) + ((b >> 8) & 0xff00ff) * w) & 0xff00ff00;
  return rb | ag;
}

// Every channel of `p` times a / 255.
inline std::uint32_t scaled(std::uint32_t p, std::uint32_t a) {
  std::uint32_t rb = (p & 0xff00ff) * a + 0x800080;
  std::uint32_t ag = ((p >> 8) & 0xff00ff) * a + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
  ag = (ag + ((ag >> 8) & 0xff00ff)) & 0xff00ff00;
  return rb | ag;
}

// A premultiplied picture pixel (red in the low byte) laid over a premultiplied ARGB32 one,
// faded to `cover` of 255.
inline std::uint32_t over(std::uint32_t picture, std::uint32_t under, std::uint32_t cover) {
  const std::uint32_t faded = cover == 255 ? picture : scaled(picture, cover);
  const std::uint32_t swapped =
      (faded & 0xff00ff00) | ((faded >> 16) & 0xff) | ((faded & 0xff) << 16);
  return swapped + scaled(under, 255 - (faded >> 24));
}

constexpr double kFixedOne = 65536;

// The picture at (u, v) (16.16 fixed point, pixel centres at whole numbers) between the four
// pixels `top` points at: top left, its right neighbour `across` on, and the two `below` on.
inline std::uint32_t sample(const std::uint32_t* top, std::ptrdiff_t across, std::ptrdiff_t below,
                            std::int64_t u, std::int64_t v) {
  const auto right = static_cast<std::uint32_t>((u & 0xffff) >> 8);
  const auto down = static_cast<std::uint32_t>((v & 0xffff) >> 8);
  return mix(mix(top[0], top[across], right), mix(top[below], top[below + across], right), down);
}

// The largest picture side whose points, in 16.16 fixed point, fit in 32 bits.
constexpr int kLargestSide = 32767;

#if defined(__x86_64__)
// Two pixels' four channels on 16-bit lanes, where the weighed sums of mix() and scaled() fit.

// a and b blended, b weighing `w` of 256 and a `rest` (256 - w) (per lane), as mix().
inline __m128i mixLanes(__m128i a, __m128i b, __m128i w, __m128i rest) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, rest), _mm_mullo_epi16(b, w)), 8);
}

// Every lane of `p` times a / 255 (per lane), as scaled().
inline __m128i scaledLanes(__m128i p, __m128i a) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(p, a), _mm_set1_epi16(0x80));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Word `word` of each 64-bit half on all four lanes of its half: a pixel's weight on each of
// its channels.
template <int word>
inline __m128i onPixelLanes(__m128i words) {
  constexpr int kAll = _MM_SHUFFLE(word, word, word, word);
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(words, kAll), kAll);
}

// The left and right neighbours of the pixels at `first` and `second`: both left ones, then
// both right ones.
inline __m128i neighbourPairs(const std::uint32_t* pixels, int first, int second) {
  const auto load = [](const std::uint32_t* at) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
  };
  return _mm_shuffle_epi32(_mm_unpacklo_epi64(load(pixels + first), load(pixels + second)),
                           _MM_SHUFFLE(3, 1, 2, 0));
}

// Two pixels' samples, as sample() takes one: each between its four neighbours, top left at
// `at` and `nextAt`, at its point (u, v) of `points` (16.16 fixed point).
inline __m128i sampleLanes(const std::uint32_t* pixels, int stride, int at, int nextAt,
                           __m128i points) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i whole = _mm_set1_epi16(256);
  // Fractions in 1/256: right and down of the first pixel, then of the second.
  const __m128i fractions = _mm_and_si128(_mm_srli_epi32(points, 8), _mm_set1_epi32(0xff));
  const __m128i right = onPixelLanes<0>(fractions);
  const __m128i down = onPixelLanes<2>(fractions);
  const __m128i left = _mm_sub_epi16(whole, right);
  const __m128i up = _mm_sub_epi16(whole, down);
  const __m128i upper = neighbourPairs(pixels, at, nextAt);
  const __m128i lower = neighbourPairs(pixels, at + stride, nextAt + stride);
  return mixLanes(
      mixLanes(_mm_unpacklo_epi8(upper, zero), _mm_unpackhi_epi8(upper, zero), right, left),
      mixLanes(_mm_unpacklo_epi8(lower, zero), _mm_unpackhi_epi8(lower, zero), right, left), down,
      up);
}
#endif

// `count` pixels of `row` whose samples all lie within the picture: the point (u, v) (16.16
// fixed point) stepped by (du, dv) a pixel, each sample laid over the row faded to `fade` of
// 255. Two pixels a step on 16-bit lanes where the machine has them: a vector gather of the
// four neighbours costs more than it saves.
[[UMBRASCOPE_VECTOR_KERNEL]] void overInsideRow(const std::uint32_t* __restrict pixels, int stride,
                                                std::int32_t u, std::int32_t v, std::int32_t du,
                                                std::int32_t dv, int count, std::uint32_t fade,
                                                std::uint32_t opaque,
                                                std::uint32_t* __restrict row) {
  int i = 0;
#if defined(__x86_64__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i fadeLanes = _mm_set1_epi16(static_cast<short>(fade));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const __m128i opaqueBits = _mm_set1_epi32(static_cast<int>(opaque));
  // The points (u, v) of the two pixels of a step.
  __m128i points = _mm_setr_epi32(u, v, u + du, v + dv);
  const __m128i twoSteps = _mm_setr_epi32(2 * du, 2 * dv, 2 * du, 2 * dv);
  for (; i + 2 <= count; i += 2, points = _mm_add_epi32(points, twoSteps)) {
    const std::int32_t pu = u + i * du, pv = v + i * dv;
    const int at = (pv >> 16) * stride + (pu >> 16);
    const int nextAt = ((pv + dv) >> 16) * stride + ((pu + du) >> 16);
    const __m128i picture = sampleLanes(pixels, stride, at, nextAt, points);
    const __m128i faded = fade == 255 ? picture : scaledLanes(picture, fadeLanes);
    const __m128i alpha = onPixelLanes<3>(faded);
    // Red and blue change places: the picture is RGBA, the row ARGB32.
    const __m128i swapped = _mm_shufflehi_epi16(_mm_shufflelo_epi16(faded, _MM_SHUFFLE(3, 0, 1, 2)),
                                                _MM_SHUFFLE(3, 0, 1, 2));
    const __m128i under = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i));
    const __m128i beneath = scaledLanes(_mm_unpacklo_epi8(under, zero), _mm_sub_epi16(full, alpha));
    // Added as whole pixels, as over() adds them.
    const __m128i laid = _mm_or_si128(opaqueBits, _mm_add_epi32(_mm_packus_epi16(swapped, zero),
                                                                _mm_packus_epi16(beneath, zero)));
    const __m128i transparent =
        _mm_cmpeq_epi32(_mm_and_si128(_mm_packus_epi16(picture, zero), alphaBits), zero);
    _mm_storel_epi64(
        reinterpret_cast<__m128i*>(row + i),
        _mm_or_si128(_mm_and_si128(transparent, under), _mm_andnot_si128(transparent, laid)));
  }
#endif
  for (; i < count; ++i) {
    const std::int32_t pu = u + i * du;
    const std::int32_t pv = v + i * dv;
    const int at = (pv >> 16) * stride + (pu >> 16);
    const auto right = static_cast<std::uint32_t>((pu & 0xffff) >> 8);
    const auto down = static_cast<std::uint32_t>((pv & 0xffff) >> 8);
    const std::uint32_t picture =
        mix(mix(pixels[at], pixels[at + 1], right),
            mix(pixels[at + stride], pixels[at + stride + 1], right), down);
    const std::uint32_t laid = opaque | over(picture, row[i], fade);
    row[i] = picture >> 24 != 0 ? laid : row[i];
  }
}

// Whether any of `count` pixels is not wholly transparent: a plain loop, so that it vectorises.
[[UMBRASCOPE_VECTOR_KERNEL]] bool anyVisible(const std::uint32_t* pixels, int count) {
  std::uint32_t alphas = 0;
  for (int i = 0; i < count; ++i) alphas |= pixels[i];
  return alphas >> 24 != 0;
}

// For each row of a picture, the columns that hold a pixel not wholly transparent in it or the
// rows around it that a sample there may read (one above, two below), widened likewise: where a
// point falls outside them, every pixel its sample reads is transparent, and it draws nothing.
// Turned, a round dial's corners are a fifth of what its outline covers.
std::vector<std::pair<int, int>> visibleColumnsNear(const cv::Mat& rgba) {
  // Runs of pixels are looked through at once, then the run that shows, pixel by pixel.
  constexpr int kRun = 16;
  std::vector<std::pair<int, int>> own(static_cast<std::size_t>(rgba.rows), {rgba.cols, -1});
  for (int y = 0; y < rgba.rows; ++y) {
    const auto* row = rgba.ptr<std::uint32_t>(y);
    int first = 0;
    while (first + kRun <= rgba.cols && !anyVisible(row + first, kRun)) first += kRun;
    while (first < rgba.cols && row[first] >> 24 == 0) ++first;
    if (first == rgba.cols) continue;
    int last = rgba.cols - 1;
    while (last - kRun >= first && !anyVisible(row + last - kRun + 1, kRun)) last -= kRun;
    while (row[last] >> 24 == 0) --last;
    own[static_cast<std::size_t>(y)] = {first - 2, last + 1};
  }
  std::vector<std::pair<int, int>> near(own.size());
  for (int y = 0; y < rgba.rows; ++y) {
    auto& columns = near[static_cast<std::size_t>(y)] = {rgba.cols, -1};
    for (int r = std::max(0, y - 1); r <= std::min(rgba.rows - 1, y + 2); ++r) {
      columns.first = std::min(columns.first, own[static_cast<std::size_t>(r)].first);
      columns.second = std::max(columns.second, own[static_cast<std::size_t>(r)].second);
    }
  }
  return near;
}

// The image the painter paints on, when the picture can be drawn there in one pass; else
// nullptr.
QImage* drawableTarget(QPainter& painter, const cv::Mat& rgba) {
  auto* target = dynamic_cast<QImage*>(painter.device());
  const bool drawable = target &&
                        (target->format() == QImage::Format_RGB32 ||
                         target->format() == QImage::Format_ARGB32_Premultiplied) &&
                        rgba.type() == CV_8UC4 && !rgba.empty() && rgba.cols <= kLargestSide &&
                        rgba.rows <= kLargestSide && !painter.hasClipping() &&
                        painter.compositionMode() == QPainter::CompositionMode_SourceOver;
  return drawable ? target : nullptr;
}

// Steps along a row, [from, to], whole numbers held as doubles until they fit an int.
struct Steps {
  double from;
  double to;

  // Keeps the steps whose point origin + i * step lies within [-margin, size + margin] on
  // one axis.
  void keepWithin(double origin, double step, double size, double margin) {
    if (step == 0) {
      if (origin < -margin || origin > size + margin) to = -1;
      return;
    }
    const double a = (-margin - origin) / step;
    const double b = (size + margin - origin) / step;
    from = std::max(from, std::ceil(std::min(a, b)));
    to = std::min(to, std::floor(std::max(a, b)));
  }
};

std::int32_t fixed(double at) { return static_cast<std::int32_t>(std::lround(at * kFixedOne)); }

// One picture drawn onto one image, row by row: what every row needs, worked out once.
// Along a row the picture's point moves by a fixed step.
class PictureOnTarget {
 public:
  PictureOnTarget(const cv::Mat& rgba, const QTransform& toDevice, const QImage& target,
                  double opacity, const std::vector<std::pair<int, int>>& visible)
      : rgba_(rgba),
        pixels_(reinterpret_cast<const std::uint32_t*>(rgba.data)),
        stride_(rgba.step1() / 4),
        toPicture_(toDevice.inverted()),
        pixelsPerPicturePixel_(std::sqrt(std::abs(toDevice.determinant()))),
        area_(toDevice.mapRect(QRectF(0, 0, rgba.cols, rgba.rows)).toAlignedRect() & target.rect()),
        stepX_(toPicture_.m11()),
        stepY_(toPicture_.m12()),
        // Pixels whose centre lies more than half a pixel outside the outline are not touched.
        outer_(0.5 / pixelsPerPicturePixel_),
        // Where the outline is a pixel or more away and every sample lies within the picture:
        // no smoothing or clamping needed. The fixed-point steps drift by far less than the
        // 1/64 of a picture pixel kept in reserve.
        inner_(-std::max(0.5 / pixelsPerPicturePixel_, 0.5) - 1.0 / 64),
        opacity_(opacity),
        fade_(static_cast<std::uint32_t>(std::lround(opacity * 255))),
        // An RGB32 image's pixels stay opaque whatever rounding gives.
        opaque_(target.format() == QImage::Format_RGB32 ? 0xff000000u : 0),
        visible_(visible) {}

  // The target's pixels the picture may touch.
  const QRect& area() const { return area_; }

  // Draws the picture over the area's part of the target's row `y`, whose first pixel `row`
  // points at.
  void drawRow(int y, std::uint32_t* row) const {
    const QPointF start = toPicture_.map(QPointF(area_.left() + 0.5, y + 0.5));
    auto [from, to] = stretch(start, outer_);
    // Transparent ends of the row left out.
    while (from <= to && !mayShow(start, from)) ++from;
    while (to >= from && !mayShow(start, to)) --to;
    const auto [insideFrom, insideTo] = stretch(start, inner_);
    int innerFrom = std::max(insideFrom, from);
    int innerTo = std::min(insideTo, to);
    if (innerFrom > innerTo) {  // no inside on this row: all of it smoothed
      innerFrom = to + 1;
      innerTo = to;
    }
    for (int i = from; i < std::min(innerFrom, to + 1); ++i) drawSmoothed(start, i, row);
    if (innerFrom <= innerTo) drawInside(start, insideFrom, innerFrom, innerTo, row);
    for (int i = std::max(innerTo + 1, from); i <= to; ++i) drawSmoothed(start, i, row);
  }

 private:
  // The stretch of the row whose points start + i * step lie within [-margin, size + margin]
  // on both axes.
  std::pair<int, int> stretch(const QPointF& start, double margin) const {
    Steps steps{0, static_cast<double>(area_.width() - 1)};
    steps.keepWithin(start.x(), stepX_, rgba_.cols, margin);
    steps.keepWithin(start.y(), stepY_, rgba_.rows, margin);
    // A step all but zero (a turn a hair off a quarter) puts the bounds far beyond the row.
    steps.from = std::min(steps.from, static_cast<double>(area_.width()));
    steps.to = std::max(steps.to, -1.0);
    return {static_cast<int>(steps.from), static_cast<int>(steps.to)};
  }

  // Whether the sample of the row's point `i` may read a pixel that shows.
  bool mayShow(const QPointF& start, int i) const {
    const auto column = static_cast<int>(std::floor(start.x() - 0.5 + i * stepX_));
    const auto line = static_cast<int>(std::floor(start.y() - 0.5 + i * stepY_));
    const auto& columns = visible_[static_cast<std::size_t>(std::clamp(line, 0, rgba_.rows - 1))];
    const int at = std::clamp(column, 0, rgba_.cols - 1);
    return at >= columns.first && at <= columns.second;
  }

  // Near the outline: the edge pixels repeated beyond the picture, and faded by the share of
  // the pixel the picture covers.
  void drawSmoothed(const QPointF& start, int i, std::uint32_t* row) const {
    const double px = start.x() + i * stepX_;
    const double py = start.y() + i * stepY_;
    // How far inside the picture's outline the pixel's centre lies, in device pixels.
    const double inside = std::min(std::min(px, rgba_.cols - px), std::min(py, rgba_.rows - py)) *
                          pixelsPerPicturePixel_;
    const auto cover = static_cast<std::uint32_t>(
        std::lround(std::clamp(inside + 0.5, 0.0, 1.0) * opacity_ * 255));
    if (cover == 0) return;
    const std::uint32_t sampled =
        sampleClamped(std::llround((px - 0.5) * kFixedOne), std::llround((py - 0.5) * kFixedOne));
    if (sampled >> 24 != 0) row[i] = opaque_ | over(sampled, row[i], cover);
  }

  // The picture at (u, v) (16.16 fixed point), its edge pixels repeated beyond it.
  std::uint32_t sampleClamped(std::int64_t u, std::int64_t v) const {
    const auto column = static_cast<int>(u >> 16);
    const auto line = static_cast<int>(v >> 16);
    const int left = std::clamp(column, 0, rgba_.cols - 1);
    const int upper = std::clamp(line, 0, rgba_.rows - 1);
    const std::ptrdiff_t across = std::clamp(column + 1, 0, rgba_.cols - 1) - left;
    const auto below = static_cast<std::ptrdiff_t>(
        (std::clamp(line + 1, 0, rgba_.rows - 1) - upper) * static_cast<int>(stride_));
    return sample(pixels_ + upper * stride_ + left, across, below, u, v);
  }

  // Inside, from `first` to `last`: every sample within the picture, so no clamping, and the
  // point stepped along from the inside's first point `insideFrom`, even where the ends left
  // out cut into the inside, so that its points stay the same.
  void drawInside(const QPointF& start, int insideFrom, int first, int last,
                  std::uint32_t* row) const {
    const std::int32_t du = fixed(stepX_);
    const std::int32_t dv = fixed(stepY_);
    const std::int32_t u0 = fixed(start.x() - 0.5 + insideFrom * stepX_);
    const std::int32_t v0 = fixed(start.y() - 0.5 + insideFrom * stepY_);
    const int skipped = first - insideFrom;
    overInsideRow(pixels_, static_cast<int>(stride_), u0 + skipped * du, v0 + skipped * dv, du, dv,
                  last - first + 1, fade_, opaque_, row + first);
  }

  const cv::Mat& rgba_;
  const std::uint32_t* pixels_;
  std::size_t stride_;
  QTransform toPicture_;
  double pixelsPerPicturePixel_;  // device pixels per picture pixel, for the outline's smoothing
  QRect area_;
  double stepX_;
  double stepY_;
  double outer_;
  double inner_;
  double opacity_;
  std::uint32_t fade_;
  std::uint32_t opaque_;
  const std::vector<std::pair<int, int>>& visible_;
};

}  // namespace

const PictureTransformer::VisibleColumns& PictureTransformer::visibleColumns(
    const platform::Image& picture) {
  auto it = kept_.find(picture.id());
  if (it == kept_.end())
    it = kept_.emplace(picture.id(), Kept{visibleColumnsNear(picture.pixels())}).first;
  it->second.used = true;
  return it->second.columns;
}

void PictureTransformer::endFrame() { forgetUnused(kept_); }

bool PictureTransformer::draw(QPainter& painter, const platform::Image& picture,
                              const QRectF& rect) {
  const cv::Mat& rgba = picture.pixels();
  QImage* target = drawableTarget(painter, rgba);
  if (!target) return false;
  QTransform toDevice = painter.deviceTransform();
  toDevice.translate(rect.x(), rect.y());
  toDevice.scale(rect.width() / rgba.cols, rect.height() / rgba.rows);
  if (!toDevice.isInvertible()) return true;
  const PictureOnTarget drawing(rgba, toDevice, *target, painter.opacity(),
                                visibleColumns(picture));
  const QRect& area = drawing.area();
  for (int y = area.top(); y <= area.bottom(); ++y)
    drawing.drawRow(y, reinterpret_cast<std::uint32_t*>(target->scanLine(y)) + area.left());
  return true;
}

}  // namespace qtbackend
