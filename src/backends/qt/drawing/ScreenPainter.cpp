#include "backends/qt/drawing/ScreenPainter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/ui/Window.h"

namespace qtbackend {

ScreenPainter::ScreenPainter(Resampling resampling) {
  if (resampling == Resampling::Own) caches_.resampling.emplace();
}

const QImage& ScreenPainter::draw(const platform::Window& window, double time, QSize pixels,
                                  double ratio) {
  // A picture still held elsewhere (by the recorder, a snapshot's writer) is left to it.
  if (picture_.size() != pixels || picture_.devicePixelRatio() != ratio || !picture_.isDetached()) {
    picture_ = QImage(pixels, QImage::Format_RGB32);
    picture_.setDevicePixelRatio(ratio);
  }
  const double scale = std::min(pixels.width() / ratio / platform::kScreenSize.width,
                                pixels.height() / ratio / platform::kScreenSize.height);
  QPainter painter(&picture_);
  // The screen starts with an opaque fill of all of itself, so only the pixels it covers in
  // part, at its right or bottom edge, show what lies under it: black, as in a new picture.
  const int coveredWidth =
      static_cast<int>(std::floor(platform::kScreenSize.width * scale * ratio));
  const int coveredHeight =
      static_cast<int>(std::floor(platform::kScreenSize.height * scale * ratio));
  painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));  // device pixels
  painter.fillRect(QRect(coveredWidth, 0, pixels.width() - coveredWidth, pixels.height()),
                   Qt::black);
  painter.fillRect(QRect(0, coveredHeight, coveredWidth, pixels.height() - coveredHeight),
                   Qt::black);
  painter.setWorldTransform(QTransform::fromScale(scale, scale));
  QtCanvas canvas(painter, &caches_);
  window.draw(canvas, time);
  caches_.endFrame();
  return picture_;
}

}  // namespace qtbackend
