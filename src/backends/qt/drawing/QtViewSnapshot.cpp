/*
 * Draws a view and its subviews through QtCanvas into a transparent bitmap of the view's size,
 * then copies the pixels into an image of their own.
 */
#include "backends/qt/drawing/QtViewSnapshot.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <opencv2/core.hpp>

#include "backends/qt/drawing/QtCanvas.h"
#include "platform/exec/Clock.h"
#include "platform/imaging/Image.h"
#include "platform/ui/ViewRenderer.h"

namespace qtbackend {

std::shared_ptr<const platform::Image> QtViewSnapshot::render(const platform::View& view) {
  const auto bounds = view.bounds();
  QImage image(static_cast<int>(std::lround(bounds.width())),
               static_cast<int>(std::lround(bounds.height())),
               QImage::Format_RGBA8888_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Cancels the view's own offset, so a view whose frame starts at (20, 50) lands at pixel (0,
    // 0).
    painter.translate(-view.frame().x(), -view.frame().y());
    QtCanvas canvas(painter);
    platform::drawViewTree(view, canvas, platform::Clock::now());
  }
  const cv::Mat wrapped(image.height(), image.width(), CV_8UC4, image.bits(),
                        static_cast<size_t>(image.bytesPerLine()));
  // The Mat only borrows the QImage's bytes, which go when this returns; the clone owns its
  // pixels.
  return std::make_shared<const platform::Image>(wrapped.clone());
}

}  // namespace qtbackend
