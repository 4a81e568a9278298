#pragma once

#include <QImage>
#include <QSize>

#include "backends/qt/drawing/QtCanvas.h"

namespace platform {
class Window;
}

namespace qtbackend {

// Draws the app's screen frame after frame into one picture of a given size, keeping what
// repeats between frames (see FrameCaches). The window, its recording, snapshots and movie
// frames all draw through one.
class ScreenPainter {
 public:
  // Who resamples the pictures that change every frame (see OwnResampling).
  enum class Resampling { Own, Toolkits };
  explicit ScreenPainter(Resampling resampling);

  // The screen as it looks at `time`, `pixels` in size at `ratio` device pixels a logical one
  // (the screen's points scaled to fit). The picture is drawn over the last one when nobody
  // else holds it, else into a new one.
  const QImage& draw(const platform::Window& window, double time, QSize pixels, double ratio);
  const QImage& picture() const { return picture_; }

 private:
  FrameCaches caches_;
  QImage picture_;
};

}  // namespace qtbackend
