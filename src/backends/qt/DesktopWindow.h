#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "backends/video/VideoFrame.h"
#include "platform/ui/Window.h"

namespace qtbackend {

// The phone-shaped desktop window: the app's screen scaled to fit (portrait), mouse presses
// and drags as touches, and keyboard shortcuts.
class DesktopWindow : public QWidget {
  Q_OBJECT

 public:
  explicit DesktopWindow(std::shared_ptr<platform::Window> window);

  // The window's first size on a screen with `available` room: the phone at 1.4 times its
  // point size, or smaller so that it fits with the window manager's frame.
  static QSize firstSize(const QSize& available);

  // Keys the app understands beyond the built-in ones (Escape and Backspace go back).
  void setKeyHandler(std::function<bool(int key)> handler) { keyHandler_ = std::move(handler); }
  // The whole screen as it is drawn now, at `scale` pixels per point.
  QImage grab(double scale) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Where the screen sits in the widget, and its scale.
  QRectF screenRect() const;
  platform::Point toScreen(const QPointF& widgetPoint) const;

  std::shared_ptr<platform::Window> window_;
  std::function<bool(int)> keyHandler_;
  QTimer repaint_;
};

// Renders the app's screen into an image (for snapshots and tests).
QImage renderWindow(const platform::Window& window, double time, double scale);

// A drawn picture as a movie frame, sharing its pixels.
video::VideoFrame videoFrame(std::shared_ptr<const QImage> picture);

}  // namespace qtbackend
