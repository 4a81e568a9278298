#include "backends/qt/PictureTransformer.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qtbackend {
namespace {

struct Sample {
  float red, green, blue, alpha;
};

// The picture between its four pixels nearest (x, y) (pixel centres at whole numbers), the
// edge pixels repeated beyond the picture.
Sample bilinear(const cv::Mat& rgba, float x, float y) {
  const int last_x = rgba.cols - 1;
  const int last_y = rgba.rows - 1;
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const float right = x - fx;
  const float down = y - fy;
  const int x0 = std::clamp(static_cast<int>(fx), 0, last_x);
  const int x1 = std::clamp(static_cast<int>(fx) + 1, 0, last_x);
  const int y0 = std::clamp(static_cast<int>(fy), 0, last_y);
  const int y1 = std::clamp(static_cast<int>(fy) + 1, 0, last_y);
  const auto* top = rgba.ptr<cv::Vec4b>(y0);
  const auto* bottom = rgba.ptr<cv::Vec4b>(y1);
  Sample s{};
  float* out = &s.red;
  for (int c = 0; c < 4; ++c) {
    const float upper = top[x0][c] + (top[x1][c] - top[x0][c]) * right;
    const float lower = bottom[x0][c] + (bottom[x1][c] - bottom[x0][c]) * right;
    out[c] = upper + (lower - upper) * down;
  }
  return s;
}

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

}  // namespace

bool PictureTransformer::draw(QPainter& painter, const cv::Mat& rgba, const QRectF& rect) {
  auto* target = dynamic_cast<QImage*>(painter.device());
  if (!target ||
      (target->format() != QImage::Format_RGB32 &&
       target->format() != QImage::Format_ARGB32_Premultiplied) ||
      rgba.type() != CV_8UC4 || rgba.empty() || painter.hasClipping() ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  QTransform toDevice = painter.deviceTransform();
  toDevice.translate(rect.x(), rect.y());
  toDevice.scale(rect.width() / rgba.cols, rect.height() / rgba.rows);
  if (!toDevice.isInvertible()) return true;
  const QTransform toPicture = toDevice.inverted();
  // Device pixels per picture pixel, for the outline's smoothing.
  const double pixelsPerPicturePixel = std::sqrt(std::abs(toDevice.determinant()));
  const QRect area =
      toDevice.mapRect(QRectF(0, 0, rgba.cols, rgba.rows)).toAlignedRect() & target->rect();
  const float opacity = static_cast<float>(painter.opacity());
  // Along a row the picture's point moves by a fixed step.
  const double stepX = toPicture.m11();
  const double stepY = toPicture.m12();
  // Pixels whose centre lies more than half a pixel outside the outline are not touched.
  const double outer = 0.5 / pixelsPerPicturePixel;
  // Where the outline is a pixel or more away and every sample lies within the picture:
  // no smoothing or clamping needed. The fixed-point steps drift by far less than the
  // 1/64 of a picture pixel kept in reserve.
  const double inner = -std::max(0.5 / pixelsPerPicturePixel, 0.5) - 1.0 / 64;
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(rgba.data);
  const std::size_t stride = rgba.step1() / 4;
  const std::uint32_t fade = static_cast<std::uint32_t>(std::lround(opacity * 255));
  // An RGB32 image's pixels stay opaque whatever rounding gives.
  const std::uint32_t opaque = target->format() == QImage::Format_RGB32 ? 0xff000000u : 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QPointF start = toPicture.map(QPointF(area.left() + 0.5, y + 0.5));
    // The stretch of the row whose points start + i * step lie within [-margin, size + margin]
    // on both axes.
    const auto stretch = [&](double margin) {
      double from = 0;
      double to = area.width() - 1;
      const auto within = [&](double origin, double step, double size) {
        if (step == 0) {
          if (origin < -margin || origin > size + margin) to = -1;
          return;
        }
        const double a = (-margin - origin) / step;
        const double b = (size + margin - origin) / step;
        from = std::max(from, std::ceil(std::min(a, b)));
        to = std::min(to, std::floor(std::max(a, b)));
      };
      within(start.x(), stepX, rgba.cols);
      within(start.y(), stepY, rgba.rows);
      return std::pair<int, int>(static_cast<int>(from), static_cast<int>(to));
    };
    const auto [from, to] = stretch(outer);
    auto [innerFrom, innerTo] = stretch(inner);
    if (innerFrom > innerTo) {  // no inside on this row: all of it smoothed
      innerFrom = to + 1;
      innerTo = to;
    }
    auto* row = reinterpret_cast<std::uint32_t*>(target->scanLine(y)) + area.left();
    const auto smoothed = [&](int i) {
      const double px = start.x() + i * stepX;
      const double py = start.y() + i * stepY;
      // How far inside the picture's outline the pixel's centre lies, in device pixels.
      const double inside = std::min(std::min(px, rgba.cols - px), std::min(py, rgba.rows - py)) *
                            pixelsPerPicturePixel;
      const float covered = static_cast<float>(std::clamp(inside + 0.5, 0.0, 1.0)) * opacity;
      if (covered <= 0) return;
      const Sample s = bilinear(rgba, static_cast<float>(px - 0.5), static_cast<float>(py - 0.5));
      const float alpha = s.alpha * covered;
      if (alpha < 0.5f) return;
      const float keep = 1 - alpha / 255;
      const std::uint32_t under = row[i];
      const auto channel = [&](float source, int shift) {
        const float value = source * covered + static_cast<float>((under >> shift) & 0xff) * keep;
        return static_cast<std::uint32_t>(std::min(255.0f, value + 0.5f)) << shift;
      };
      row[i] = opaque | channel(s.alpha, 24) | channel(s.red, 16) | channel(s.green, 8) |
               channel(s.blue, 0);
    };
    for (int i = from; i < std::min(innerFrom, to + 1); ++i) smoothed(i);
    // Inside: 16.16 fixed point, two channels at a time.
    constexpr double kOne = 65536;
    std::int64_t u = std::llround((start.x() - 0.5 + innerFrom * stepX) * kOne);
    std::int64_t v = std::llround((start.y() - 0.5 + innerFrom * stepY) * kOne);
    const std::int64_t du = std::llround(stepX * kOne);
    const std::int64_t dv = std::llround(stepY * kOne);
    for (int i = innerFrom; i <= innerTo; ++i, u += du, v += dv) {
      const std::uint32_t* top = pixels + (v >> 16) * stride + (u >> 16);
      const auto right = static_cast<std::uint32_t>((u & 0xffff) >> 8);
      const auto down = static_cast<std::uint32_t>((v & 0xffff) >> 8);
      const std::uint32_t sample =
          mix(mix(top[0], top[1], right), mix(top[stride], top[stride + 1], right), down);
      if (sample >> 24 == 0) continue;
      row[i] = opaque | over(sample, row[i], fade);
    }
    for (int i = std::max(innerTo + 1, from); i <= to; ++i) smoothed(i);
  }
  return true;
}

}  // namespace qtbackend
