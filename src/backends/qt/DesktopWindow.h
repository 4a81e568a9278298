#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Window.h"

namespace qtbackend {

// The phone-shaped desktop window: the app's screen scaled to fit (portrait), mouse presses
// and drags as touches, keys to the app's window (focus, shortcuts, help), tooltips of its
// controls, F11 for full screen and Ctrl+Q to quit. Screen readers see the app's controls
// through QtAccessibleWindow.
class DesktopWindow : public QWidget {
  Q_OBJECT

 public:
  explicit DesktopWindow(std::shared_ptr<platform::Window> window);

  // The window's first size on a screen with `available` room: the phone at 1.4 times its
  // point size, or smaller so that it fits with the window manager's frame.
  static QSize firstSize(const QSize& available);

  // Keys the app's window leaves unused (the arrows turn the virtual device).
  void setKeyHandler(std::function<bool(int key)> handler) { keyHandler_ = std::move(handler); }
  // The whole screen as it is drawn now, at `scale` pixels per point.
  QImage grab(double scale) const;

  platform::Window& appWindow() const { return *window_; }
  // A rectangle of the app's screen (points) in global pixels.
  QRect globalRect(const platform::Rect& frame) const;
  // The name the app's window knows a key by (Qt's, letters in upper case); empty for keys it
  // does not take, or taken with Ctrl, Alt or Meta.
  static std::string keyName(int key, Qt::KeyboardModifiers modifiers);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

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

}  // namespace qtbackend
