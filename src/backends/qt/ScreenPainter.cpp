/*
 * Draws the window into a reused picture, scaled to fit, with caches that carry over between
 * frames.
 */
#include "backends/qt/ScreenPainter.h"

#include <QPainter>
#include <algorithm>

#include "platform/ui/Window.h"

namespace qtbackend {

ScreenPainter::ScreenPainter(Resampling resampling) {
  if (resampling == Resampling::Own) caches_.resampling.emplace();
}

const QImage& ScreenPainter::draw(const platform::Window& window, double time, QSize pixels,
                                  double ratio) {
  // A picture still held elsewhere (by the recorder, a snapshot's writer) is left to it.
  if (picture_.size() != pixels || picture_.devicePixelRatio() != ratio || !picture_.isDetached()) {
    // Painting on a shared QImage would first copy pixels that are about to be cleared.
    picture_ = QImage(pixels, QImage::Format_RGB32);
    picture_.setDevicePixelRatio(ratio);
  }
  picture_.fill(Qt::black);
  QPainter painter(&picture_);
  // The smaller ratio keeps the whole screen visible, with any remainder black at the right or
  // bottom. Pixels are divided by the device ratio because the painter works in logical units:
  // 1280 at ratio 2 counts as 640.
  const double scale = std::min(pixels.width() / ratio / platform::kScreenSize.width,
                                pixels.height() / ratio / platform::kScreenSize.height);
  painter.scale(scale, scale);
  QtCanvas canvas(painter, &caches_);
  window.draw(canvas, time);
  caches_.pictures.endFrame();
  return picture_;
}

}  // namespace qtbackend
