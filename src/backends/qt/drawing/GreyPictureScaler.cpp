#include "backends/qt/drawing/GreyPictureScaler.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/imaging/VectorKernel.h"

namespace qtbackend {
namespace {

constexpr int kFixedOne = 1 << 16;

// The fixed-point source coordinate the toolkit samples for a target pixel centre.
int fixedSource(double at) { return static_cast<int>(at * kFixedOne) - kFixedOne / 2; }

// Whether the painter's clip leaves `visible` (device pixels, within `whole`, the target's)
// whole. The toolkit rounds the clip's edges to whole pixels in its own way, so an edge
// closer than a pixel counts as cutting, unless both lie on the same whole pixel's edge.
bool clipLeavesWhole(const QPainter& painter, const QTransform& device, const QRectF& visible,
                     const QRectF& whole) {
  if (!painter.hasClipping()) return true;
  const QRectF clip = device.map(painter.clipPath()).boundingRect() & whole;
  // Points are floats: a pixel's edge may come out a few millionths off.
  constexpr double kNear = 1e-3;
  const auto onSameEdge = [](double a, double b) {
    return std::abs(a - b) < kNear && std::abs(a - std::round(a)) < kNear;
  };
  const auto inside = [&](double edge, double clipEdge, double inward) {
    return onSameEdge(edge, clipEdge) || (edge - clipEdge) * inward >= 1;
  };
  return inside(visible.left(), clip.left(), 1) && inside(visible.top(), clip.top(), 1) &&
         inside(visible.right(), clip.right(), -1) && inside(visible.bottom(), clip.bottom(), -1);
}

// How much of the pixel [at, at + 1) lies within [from, to), out of 255.
int coverage(int at, double from, double to) {
  const double covered = std::min<double>(at + 1, to) - std::max<double>(at, from);
  return static_cast<int>(std::lround(std::clamp(covered, 0.0, 1.0) * 255));
}

// One row of the picture between two source rows, the lower weighing `down` of 256, as
// pairs of neighbours: pixel x in the low half, pixel x + 1 (the last repeated) in the high.
[[UMBRASCOPE_VECTORISED]] void blendSourceRows(const std::uint8_t* top, const std::uint8_t* bottom,
                                               int down, int width, std::uint32_t* pairs) {
  const int up = 256 - down;
  int x = 0;
#if defined(__x86_64__)
  // Eight pixels a step on 16-bit lanes, where the weighed sum fits; each value is weighed
  // twice, for its own pair and for its left neighbour's.
  const __m128i upWeight = _mm_set1_epi16(static_cast<short>(up));
  const __m128i downWeight = _mm_set1_epi16(static_cast<short>(down));
  const auto weighed = [&](int from) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i upper =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + from)), zero);
    const __m128i lower =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + from)), zero);
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(upper, upWeight), _mm_mullo_epi16(lower, downWeight)), 8);
  };
  for (; x + 9 <= width; x += 8) {
    const __m128i here = weighed(x);
    const __m128i next = weighed(x + 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + x), _mm_unpacklo_epi16(here, next));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + x + 4), _mm_unpackhi_epi16(here, next));
  }
#endif
  for (; x + 1 < width; ++x) {
    const std::uint32_t here = (top[x] * up + bottom[x] * down) >> 8;
    const std::uint32_t next = (top[x + 1] * up + bottom[x + 1] * down) >> 8;
    pairs[x] = here | next << 16;
  }
  const std::uint32_t last = (top[width - 1] * up + bottom[width - 1] * down) >> 8;
  pairs[width - 1] = last | last << 16;
}

// The pair's two values weighed (the low one by the weight's low half), as opaque grey.
inline std::uint32_t weighedGrey(std::uint32_t pair, std::uint32_t weights) {
  const std::uint32_t value =
      ((pair & 0xffff) * (weights & 0xffff) + (pair >> 16) * (weights >> 16)) >> 8;
  return 0xff000000u | value * 0x010101u;
}

void stretchRowPlain(const std::uint32_t* pairs, const std::int32_t* lefts,
                     const std::uint32_t* weights, int count, std::uint32_t* out) {
  for (int i = 0; i < count; ++i) out[i] = weighedGrey(pairs[lefts[i]], weights[i]);
}

#if defined(__x86_64__)
// Eight pixels a step. The picture is widened, so eight neighbouring pixels start from eight
// neighbouring source columns at most: those pairs are loaded at once and shuffled into place.
[[gnu::target("avx2")]] void stretchRowAvx2(const std::uint32_t* pairs, const std::int32_t* lefts,
                                            const std::int32_t* within,
                                            const std::uint32_t* weights, int count,
                                            std::uint32_t* out) {
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  const __m256i spread = _mm256_set1_epi32(0x010101);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i near = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs + lefts[i]));
    const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(within + i));
    const __m256i pair = _mm256_permutevar8x32_epi32(near, order);
    const __m256i weight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + i));
    const __m256i value = _mm256_srli_epi32(_mm256_madd_epi16(pair, weight), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_or_si256(opaque, _mm256_mullo_epi32(value, spread)));
  }
  stretchRowPlain(pairs, lefts + i, weights + i, count - i, out + i);
}
#endif

// The row stretched across the target's pixels.
void stretchRow(const std::uint32_t* pairs, const std::int32_t* lefts, const std::int32_t* within,
                const std::uint32_t* weights, int count, std::uint32_t* out) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return stretchRowAvx2(pairs, lefts, within, weights, count, out);
#endif
  stretchRowPlain(pairs, lefts, weights, count, out);
}

// `value` laid over `under` where `cover` of 255 of the pixel is covered.
std::uint32_t cover(std::uint32_t value, std::uint32_t under, int cover) {
  std::uint32_t result = 0xff000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const auto a = static_cast<int>((value >> shift) & 0xff);
    const auto b = static_cast<int>((under >> shift) & 0xff);
    result |= static_cast<std::uint32_t>((a * cover + b * (255 - cover) + 127) / 255) << shift;
  }
  return result;
}

}  // namespace

bool GreyPictureScaler::draw(QPainter& painter, const QImage& grey, const QRectF& rect) {
  auto* target = dynamic_cast<QImage*>(painter.device());
  if (!target ||
      (target->format() != QImage::Format_RGB32 &&
       target->format() != QImage::Format_ARGB32_Premultiplied) ||
      grey.format() != QImage::Format_Grayscale8 || grey.isNull() || painter.opacity() != 1 ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  const QTransform device = painter.deviceTransform();
  if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0) return false;
  const QRectF covered = device.mapRect(rect);
  // The toolkit samples shrunk pictures another way.
  if (covered.width() < grey.width()) return false;
  const QRectF whole(QPointF(0, 0), QSizeF(target->size()));
  const QRectF shown = covered & whole;
  if (shown.isEmpty()) return true;
  if (!clipLeavesWhole(painter, device, shown, whole)) return false;

  QTransform toPicture = device;
  toPicture.translate(rect.x(), rect.y());
  toPicture.scale(rect.width() / grey.width(), rect.height() / grey.height());
  toPicture = toPicture.inverted();
  const QRect area(
      QPoint(static_cast<int>(std::floor(shown.left())), static_cast<int>(std::floor(shown.top()))),
      QPoint(static_cast<int>(std::ceil(shown.right())) - 1,
             static_cast<int>(std::ceil(shown.bottom())) - 1));
  prepareColumns(grey, toPicture, area, shown);
  drawRows(grey, toPicture, *target, area, shown);
  return true;
}

void GreyPictureScaler::prepareColumns(const QImage& grey, const QTransform& toPicture,
                                       const QRect& area, const QRectF& shown) {
  if (columnsFor_ == toPicture && columnsArea_ == area && columnsShown_ == shown &&
      columnsSource_ == grey.width())
    return;
  columnsFor_ = toPicture;
  columnsArea_ = area;
  columnsShown_ = shown;
  columnsSource_ = grey.width();
  const int count = area.width();
  leftColumn_.resize(count);
  columnWeights_.resize(count);
  withinEight_.resize(count);
  columnCover_.resize(count);
  // The toolkit steps across a row from its first pixel.
  const int step = static_cast<int>(toPicture.m11() * kFixedOne);
  int at = fixedSource(toPicture.m11() * (area.left() + 0.5) + toPicture.dx());
  const int last = grey.width() - 1;
  for (int i = 0; i < count; ++i, at += step) {
    // Beyond an edge both samples are the edge's pixel; the blended row repeats it once more.
    const int column = at >> 16;
    leftColumn_[i] = std::clamp(column, 0, last);
    const std::uint32_t right = column < 0 || column >= last ? 0 : (at & 0xffff) >> 8;
    columnWeights_[i] = (256 - right) | right << 16;
    columnCover_[i] = coverage(area.left() + i, shown.left(), shown.right());
    withinEight_[i] = leftColumn_[i] - leftColumn_[i - i % 8];
  }
}

void GreyPictureScaler::drawRows(const QImage& grey, const QTransform& toPicture, QImage& target,
                                 const QRect& area, const QRectF& shown) {
  const int width = grey.width();
  const int last = grey.height() - 1;
  // Eight pairs are read from the last column's on.
  pairs_.resize(width + 8);
  stretched_.resize(area.width());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const int at = fixedSource(toPicture.m22() * (y + 0.5) + toPicture.dy());
    const int row = at >> 16;
    const int down = row < 0 || row >= last ? 0 : (at & 0xffff) >> 8;
    blendSourceRows(grey.constScanLine(std::clamp(row, 0, last)),
                    grey.constScanLine(std::clamp(row + 1, 0, last)), down, width, pairs_.data());
    auto* out = reinterpret_cast<std::uint32_t*>(target.scanLine(y)) + area.left();
    const int rowCover = coverage(y, shown.top(), shown.bottom());
    if (rowCover == 255) {
      // Only the first and last columns can be partly covered.
      const int lastColumn = area.width() - 1;
      const std::uint32_t firstUnder = out[0];
      const std::uint32_t lastUnder = out[lastColumn];
      stretchRow(pairs_.data(), leftColumn_.data(), withinEight_.data(), columnWeights_.data(),
                 area.width(), out);
      if (columnCover_.front() < 255) out[0] = cover(out[0], firstUnder, columnCover_.front());
      if (columnCover_.back() < 255)
        out[lastColumn] = cover(out[lastColumn], lastUnder, columnCover_.back());
      continue;
    }
    stretchRow(pairs_.data(), leftColumn_.data(), withinEight_.data(), columnWeights_.data(),
               area.width(), stretched_.data());
    for (int i = 0; i < area.width(); ++i) {
      const int part = (rowCover * columnCover_[i] + 127) / 255;
      out[i] = cover(stretched_[i], out[i], part);
    }
  }
}

}  // namespace qtbackend
