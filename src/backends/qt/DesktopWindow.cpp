/*
 * Shows the app's window in a desktop widget and renders it into images. A timer asks for
 * repaints, and painting scales the app's point coordinates into a centred rectangle with black
 * around it. Mouse input takes the same geometry backwards, so drawing and touches agree as long
 * as both go through the same rectangle. The free functions at the end render without a widget and
 * wrap a finished picture as a video frame.
 */
#include "backends/qt/DesktopWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "backends/qt/QtCanvas.h"
#include "platform/exec/Clock.h"

namespace qtbackend {
namespace {

constexpr int kFramesPerSecond = 30;
constexpr double kPreferredScale = 1.4;
constexpr double kSmallestScale = 0.75;
// What a window manager's title bar and borders take beyond the window's own size.
constexpr int kFrameAllowance = 48;

QSize phoneSize(double scale) {
  return {static_cast<int>(std::lround(platform::kScreenSize.width * scale)),
          static_cast<int>(std::lround(platform::kScreenSize.height * scale))};
}

}  // namespace

QSize DesktopWindow::firstSize(const QSize& available) {
  if (available.isEmpty()) return phoneSize(kPreferredScale);
  const double fits =
      std::min((available.width() - kFrameAllowance) / platform::kScreenSize.width,
               (available.height() - kFrameAllowance) / platform::kScreenSize.height);
  // Room smaller than the frame allowance makes the fit negative; the floor of 0.25 keeps the size
  // positive, even if the window then overhangs the screen.
  return phoneSize(std::max(0.25, std::min(kPreferredScale, fits)));
}

DesktopWindow::DesktopWindow(std::shared_ptr<platform::Window> window)
    : window_(std::move(window)) {
  setWindowTitle(QStringLiteral("Umbrascope"));
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the size passed is empty, which selects the preferred scale.
  const QSize size = firstSize(screen ? screen->availableGeometry().size() : QSize());
  // On a small screen the first size can lie below the smallest scale; bounding the minimum by it
  // keeps the resize below from being forced larger.
  setMinimumSize(size.boundedTo(phoneSize(kSmallestScale)));
  resize(size);
  setMouseTracking(false);
  setFocusPolicy(Qt::StrongFocus);
  connect(&repaint_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  // Integer division: 1000 / 30 gives a 33 ms interval.
  repaint_.start(1000 / kFramesPerSecond);
}

QRectF DesktopWindow::screenRect() const {
  const double sx = width() / static_cast<double>(platform::kScreenSize.width);
  const double sy = height() / static_cast<double>(platform::kScreenSize.height);
  // The smaller ratio lets the whole screen fit; the other axis has room left over, split evenly
  // on both sides.
  const double s = std::min(sx, sy);
  const double w = platform::kScreenSize.width * s;
  const double h = platform::kScreenSize.height * s;
  return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

platform::Point DesktopWindow::toScreen(const QPointF& p) const {
  const QRectF r = screenRect();
  const double s = r.width() / platform::kScreenSize.width;
  // Undoes the painter's translate and scale. A press on the black border gives coordinates below
  // zero or beyond the screen size, which are passed on unclamped.
  return {static_cast<float>((p.x() - r.x()) / s), static_cast<float>((p.y() - r.y()) / s)};
}

void DesktopWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  const QRectF r = screenRect();
  // Translate comes before scale, so the offset counts in widget pixels; the clip set after both
  // counts in points.
  painter.translate(r.topLeft());
  painter.scale(r.width() / platform::kScreenSize.width, r.width() / platform::kScreenSize.width);
  painter.setClipRect(QRectF(0, 0, platform::kScreenSize.width, platform::kScreenSize.height));
  QtCanvas canvas(painter);
  window_->draw(canvas, platform::Clock::now());
}

void DesktopWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  window_->touchBegan(toScreen(event->position()));
  update();
}

void DesktopWindow::mouseMoveEvent(QMouseEvent* event) {
  // A move event reports no button of its own, so the held buttons are tested instead.
  if (!(event->buttons() & Qt::LeftButton)) return;
  window_->touchMoved(toScreen(event->position()));
  update();
}

void DesktopWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  window_->touchEnded(toScreen(event->position()));
  update();
}

void DesktopWindow::keyPressEvent(QKeyEvent* event) {
  // The handler sees each key first, Escape and Backspace included; returning true ends the
  // handling here.
  if (keyHandler_ && keyHandler_(event->key())) return;
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Backspace) {
    window_->goBack();
    return;
  }
  QWidget::keyPressEvent(event);
}

QImage DesktopWindow::grab(double scale) const {
  return renderWindow(*window_, platform::Clock::now(), scale);
}

QImage renderWindow(const platform::Window& window, double time, double scale) {
  QImage image(static_cast<int>(platform::kScreenSize.width * scale + 0.5),
               static_cast<int>(platform::kScreenSize.height * scale + 0.5), QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.scale(scale, scale);
  QtCanvas canvas(painter);
  window.draw(canvas, time);
  return image;
}

video::VideoFrame videoFrame(std::shared_ptr<const QImage> picture) {
  if (!picture || picture->format() != QImage::Format_RGB32) return {};
  // Taken before the pointer is moved from. The frame's pointer shares ownership of the whole
  // image but points at its pixels, so they live as long as the frame holds it, without a copy.
  const std::uint8_t* pixels = picture->constBits();
  return {picture->width(), picture->height(), static_cast<std::size_t>(picture->bytesPerLine()),
          std::shared_ptr<const std::uint8_t>(std::move(picture), pixels)};
}

}  // namespace qtbackend
