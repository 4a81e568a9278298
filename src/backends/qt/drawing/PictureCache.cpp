/*
 * Draws a repeated picture or text by copying an image of it made at device resolution. draw()
 * looks the drawing up by source, device size and position within a pixel: the first sight only
 * records an entry and returns false, the second runs the paint callback into an image, and later
 * ones just copy that image. visibleParts() runs once per image, to limit those copies. endFrame()
 * belongs after a frame's last draw, as it clears the marks that draw() sets.
 */
#include "backends/qt/drawing/PictureCache.h"

#include <algorithm>
#include <cmath>

#include "backends/qt/drawing/KeptByFrame.h"

namespace qtbackend {

bool PictureCache::draw(QPainter& painter, const Source& source, const QRectF& bounds,
                        const std::function<void(QPainter&)>& paint) {
  const QTransform device = painter.deviceTransform();
  // A mirrored or turned drawing can share its bounding box with an upright one, and the key below
  // could not tell them apart.
  if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0) return false;
  const QRectF target = device.mapRect(bounds);
  if (target.isEmpty()) return false;
  const double left = std::floor(target.left());
  const double top = std::floor(target.top());
  // A target from 10.25 to 30.75 has offset 0.25 and gets an image 21 pixels wide (31 - 10); the
  // same drawing at 37.25 reuses it.
  const Key key{source, target.width(), target.height(), target.left() - left, target.top() - top};
  auto [kept, first] = kept_.try_emplace(key);
  kept->second.used = true;
  if (first) return false;
  QImage& drawn = kept->second.drawn;
  if (drawn.isNull()) {
    drawn = QImage(static_cast<int>(std::ceil(target.right()) - left),
                   static_cast<int>(std::ceil(target.bottom()) - top),
                   QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter own(&drawn);
    own.setRenderHints(painter.renderHints());
    own.setTransform(
        QTransform(device.m11(), 0, 0, device.m22(), device.dx() - left, device.dy() - top));
    paint(own);
    own.end();
    kept->second.parts = visibleParts(drawn);
  }
  // Copied at whole device pixels, a plain copy (smoothing would only send it down the
  // toolkit's slower path); the clip set earlier stays where it was.
  painter.save();
  const double ratio = painter.device()->devicePixelRatioF();
  // Cancels the device's own scaling, so one unit is one device pixel: at ratio 2, 1/2 times 2.
  painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (const QRect& part : kept->second.parts) {
    painter.drawImage(QPointF(left + part.x(), top + part.y()), drawn, part);
  }
  painter.restore();
  return true;
}

std::vector<QRect> PictureCache::visibleParts(const QImage& drawn) {
  constexpr int kTile = 32;
  std::vector<QRect> parts;
  for (int top = 0; top < drawn.height(); top += kTile) {
    const int rows = std::min(kTile, drawn.height() - top);
    const auto tileVisible = [&](int left) {
      const int columns = std::min(kTile, drawn.width() - left);
      for (int y = top; y < top + rows; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y)) + left;
        for (int x = 0; x < columns; ++x) {
          if (qAlpha(row[x]) != 0) return true;
        }
      }
      return false;
    };
    for (int left = 0; left < drawn.width();) {
      if (!tileVisible(left)) {
        left += kTile;
        continue;
      }
      int right = left + kTile;
      while (right < drawn.width() && tileVisible(right)) right += kTile;
      // In an image 100 wide the last tile has 4 columns, so the run is cut at the image's edge.
      parts.emplace_back(left, top, std::min(right, drawn.width()) - left, rows);
      left = right;
    }
  }
  return parts;
}

void PictureCache::endFrame() { forgetUnused(kept_); }

}  // namespace qtbackend
