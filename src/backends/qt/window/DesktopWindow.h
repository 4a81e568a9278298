#pragma once

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backends/qt/drawing/ScreenPainter.h"
#include "backends/qt/window/WindowRecording.h"
#include "backends/video/VideoFrame.h"
#include "platform/ui/KeyTable.h"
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

  void setRecording(WindowRecording recording) { recording_ = std::move(recording); }
  // A line shown over the picture for a few seconds (a saved movie, a failure), and said by
  // a screen reader.
  void showNotice(const QString& text);
  // After the app's window changed from outside a touch or a key (a screen reader's action):
  // draws it and tells the reader.
  void appWindowChanged();
  // Frames drawn so far.
  std::size_t framesShown() const { return framesShown_; }
  // The whole screen as it is drawn now, at `scale` pixels per point.
  QImage grab(double scale) const;

  platform::Window& appWindow() const { return *window_; }
  // A rectangle of the app's screen (points) in global pixels.
  QRect globalRect(const platform::Rect& frame) const;
  // The name the app's window knows a key by (its name in the key table, letters in upper
  // case); empty for keys it does not take, or taken with Ctrl, Alt or Meta.
  static std::string keyName(int key, Qt::KeyboardModifiers modifiers);
  // Qt's code for a key of the table; -1 when Qt has no key of that name.
  static int qtKey(const platform::KeyInfo& key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Each 1/30 s: asks for a paint when the screen looks different; draws for the recording
  // when the window is not seen. A minimised, hidden or unchanging window draws nothing.
  void frameDue();
  // What the window would show at `time`, as a fingerprint.
  std::uint64_t lookNow(double time) const;
  const QImage& drawScreen(double time);
  // Asks for a paint of the screen alone.
  void updateScreen();
  // A window manager that starts in the same instant as the program may miss the window's
  // first showing, which then never appears. Shown, yet neither drawn nor exposed a while
  // later, the window is shown again, a few times at most.
  void showAgainIfNeverDrawn();
  bool isRecording() const;
  // Hands the shown picture to the recording. A movie keeps the size it started with: while
  // the window has another, the frame is drawn again at the movie's.
  void recordFrame(const QImage& shown, double time);
  // Tells a listening screen reader what changed: the app window's focus, values and news,
  // and the figure eight asked for.
  void tellReader();
  // The desktop's own keys of the table (full screen, the recording, quitting); false for the
  // others, which go to the app's window.
  bool ownKeyPressed(const QKeyEvent& event);
  // Where the screen sits in the widget, and its scale.
  QRectF screenRect() const;
  platform::Point toScreen(const QPointF& widgetPoint) const;

  // Black around `screen` (device pixels), where the screen's picture does not reach.
  void fillAround(QPainter& painter, const QRect& screen) const;
  void drawRecordingMark(QPainter& painter, const QRectF& screen, double time) const;
  // The line of showNotice for its seconds, and the figure eight asked for while the heading
  // wants it.
  void drawNotice(QPainter& painter, const QRectF& screen, double time) const;
  // A box of white text on black, `scale` pixels per point.
  void drawNoticeBox(QPainter& painter, QRectF box, const QString& text, double scale) const;

  std::shared_ptr<platform::Window> window_;
  std::function<bool(int)> keyHandler_;
  WindowRecording recording_;
  QTimer repaint_;
  // The app's screen drawn once a frame at the window's pixels, shown, then handed on.
  ScreenPainter screen_;
  // The movie's picture size and pixel ratio, from its first frame on, while it records; its
  // frames drawn at that size when the window's differs.
  std::optional<std::pair<QSize, double>> recordingSize_;
  ScreenPainter recordingScreen_;
  std::uint64_t shownLook_ = 0;           // the fingerprint of the screen last shown
  std::optional<std::uint64_t> dueLook_;  // the fingerprint the frame's tick saw, until painted
  QString notice_;
  double noticeUntil_ = 0;
  std::size_t framesShown_ = 0;
  int showingsLeft_;
  bool figureEightTold_ = false;
};

// Renders the app's screen into an image (for snapshots and tests).
QImage renderWindow(const platform::Window& window, double time, double scale);

// A drawn picture as a movie frame, sharing its pixels.
video::VideoFrame videoFrame(std::shared_ptr<const QImage> picture);

}  // namespace qtbackend
