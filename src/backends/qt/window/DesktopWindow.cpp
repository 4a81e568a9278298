/*
 * Shows the app's screen in a resizable widget and passes input back to it. A timer tick
 * fingerprints the app window's drawing and asks for a paint when it differs from the one last
 * shown; the paint redraws the cached picture if needed, puts marks and notices over it on the
 * widget, and hands the bare picture to a running recording. Touches and keys go to the app window
 * first converted to its points or key names, then a repaint is asked for. Drawing, hit testing
 * and screen readers' rectangles share one mapping, screenRect, so a change there moves them
 * together.
 */
#include "backends/qt/window/DesktopWindow.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTextOption>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "backends/qt/drawing/QtCanvas.h"
#include "backends/qt/window/QtAccessibleWindow.h"
#include "platform/exec/Clock.h"
#include "platform/sensors/DevicePose.h"
#include "platform/system/Bundle.h"
#include "platform/system/Format.h"
#include "platform/ui/Control.h"
#include "platform/ui/DrawingFingerprint.h"
#include "platform/ui/KeyTable.h"
#include "platform/ui/Theme.h"

namespace qtbackend {
namespace {

constexpr int kFramesPerSecond = 30;
constexpr double kPreferredScale = 1.4;
constexpr double kSmallestScale = 0.75;
// What a window manager's title bar and borders take beyond the window's own size.
constexpr int kFrameAllowance = 48;
// Long enough to read a file's path.
constexpr double kNoticeSeconds = 6;
// How long a shown window may stay undrawn before it is shown again, and how often.
constexpr int kShowingPatienceMs = 1500;
// With a patience of 1500 ms the window is shown again at about 1.5, 3 and 4.5 seconds, then left
// as it is.
constexpr int kShowingsAgain = 3;

QSize phoneSize(double scale) {
  return {static_cast<int>(std::lround(platform::kScreenSize.width * scale)),
          static_cast<int>(std::lround(platform::kScreenSize.height * scale))};
}

// Channels run from 0 to 1 and are rounded, not cut: 0.5 becomes 127.5 and so 128.
QString cssColor(const platform::Color& color) {
  const auto channel = [](float value) { return static_cast<int>(std::lround(value * 255)); };
  return QStringLiteral("rgb(%1, %2, %3)")
      .arg(channel(color.red))
      .arg(channel(color.green))
      .arg(channel(color.blue));
}

// The right-click menu in the look of the app's alerts: a dark panel with a green edge, green
// words in the app's font, `pixels` high.
QString menuStyle(int pixels) {
  namespace theme = platform::theme;
  return QStringLiteral(
             "QMenu { background: %1; border: 1px solid %2; border-radius: 6px; padding: 4px;"
             " font-family: 'DejaVu Sans'; font-size: %3px; }"
             "QMenu::item { color: %4; padding: 6px 20px; border-radius: 4px; }"
             "QMenu::item:selected { background: %5; color: %6; }")
      .arg(cssColor(theme::kBackground), cssColor(theme::kPanelBorder), QString::number(pixels),
           cssColor(theme::kAccent), cssColor(theme::kAccentDim), cssColor(theme::kText));
}

}  // namespace

// The tighter of the two directions decides, so the phone keeps its shape. Without a known screen
// the preferred scale is used. The floor of 0.25 keeps the size positive even where the room is
// smaller than the frame allowance and the fit comes out negative; a fit of 2 is held to 1.4.
QSize DesktopWindow::firstSize(const QSize& available) {
  if (available.isEmpty()) return phoneSize(kPreferredScale);
  const double fits = std::min(
      static_cast<float>(available.width() - kFrameAllowance) / platform::kScreenSize.width,
      static_cast<float>(available.height() - kFrameAllowance) / platform::kScreenSize.height);
  return phoneSize(std::max(0.25, std::min(kPreferredScale, fits)));
}

DesktopWindow::DesktopWindow(std::shared_ptr<platform::Window> window)
    : window_(std::move(window)),
      screen_(ScreenPainter::Resampling::Own),
      recordingScreen_(ScreenPainter::Resampling::Own),
      showingsLeft_(kShowingsAgain) {
  // The factory has to be in place before Qt is first asked for this window's accessible
  // interface, or Qt would make its standard one for the widget.
  QtAccessibleWindow::install();
  setWindowTitle(QString::fromStdString(platform::Bundle::main().localizedText("window_title")));
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = firstSize(screen ? screen->availableGeometry().size() : QSize());
  // On a small display the first size may lie below the usual minimum. The minimum then shrinks
  // with it, since resize would otherwise be pushed up to a size that does not fit.
  setMinimumSize(size.boundedTo(phoneSize(kSmallestScale)));
  resize(size);
  setMouseTracking(false);
  setFocusPolicy(Qt::StrongFocus);
  // Every paint covers the whole window, so the toolkit fills no background under it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&repaint_, &QTimer::timeout, this, &DesktopWindow::frameDue);
  // Whole milliseconds: 1000 / 30 gives a tick every 33 ms.
  repaint_.start(1000 / kFramesPerSecond);
}

// The smaller scale wins, which leaves margins at the sides or above and below. The rectangle is
// in the widget's logical units, so callers multiply by the pixel ratio where they need device
// pixels.
QRectF DesktopWindow::screenRect() const {
  const double sx = width() / static_cast<double>(platform::kScreenSize.width);
  const double sy = height() / static_cast<double>(platform::kScreenSize.height);
  const double s = std::min(sx, sy);
  const double w = platform::kScreenSize.width * s;
  const double h = platform::kScreenSize.height * s;
  // Centred at whole device pixels: the drawn screen is then copied, not resampled.
  const double ratio = devicePixelRatioF();
  // At a ratio of 1.5 a room of 101 has its half, 50.5, at device pixel 75.75; it is rounded to 76
  // and goes back as 50.67 logical units.
  const auto centred = [ratio](double room) { return std::round(room / 2 * ratio) / ratio; };
  return QRectF(centred(width() - w), centred(height() - h), w, h);
}

// The inverse of the mapping in globalRect. Nothing is clamped: a point in the left margin gives a
// negative x, and a drag may run past the screen's far edge.
platform::Point DesktopWindow::toScreen(const QPointF& p) const {
  const QRectF r = screenRect();
  const double s = r.width() / platform::kScreenSize.width;
  return {static_cast<float>((p.x() - r.x()) / s), static_cast<float>((p.y() - r.y()) / s)};
}

// Runs the app window's whole drawing into a fingerprint instead of pixels. The notice and the
// figure eight are painted outside that drawing, so they are mixed in here; the change when a
// notice runs out is what brings the paint that removes it. The two constants differ so that one
// message replacing the other also changes the result.
std::uint64_t DesktopWindow::lookNow(double time) const {
  platform::DrawingFingerprint print;
  window_->draw(print, time);
  const bool noticeShown = !notice_.isEmpty() && time <= noticeUntil_;
  const bool figureEight = platform::DevicePose::current()->headingCalibrationNeeded();
  return print.value() ^ (noticeShown ? 0x5bd1e995u : 0) ^ (figureEight ? 0x27d4eb2du : 0);
}

bool DesktopWindow::isRecording() const {
  // since() gives an optional, and what counts is whether it holds a time: a recording begun at
  // time 0 is still one.
  return recording_.frameShown && recording_.since && recording_.since();
}

void DesktopWindow::tellReader() {
  auto* reader = QtAccessibleWindow::listenedTo(this);
  // With nobody listening figureEightTold_ keeps its value, so a reader that starts while the
  // figure eight is still wanted hears of it, provided it was not told before.
  if (!reader) return;
  reader->update();
  const bool figureEight = platform::DevicePose::current()->headingCalibrationNeeded();
  if (figureEight && !figureEightTold_) {
    reader->announce(
        QString::fromStdString(platform::Bundle::main().localizedText("heading_calibration")));
  }
  // Remembering the state, not just the telling, gives one announcement for each time the need
  // arises instead of one per tick.
  figureEightTold_ = figureEight;
}

void DesktopWindow::appWindowChanged() {
  updateScreen();
  tellReader();
}

void DesktopWindow::frameDue() {
  // Comes before the test for exposure, so a reader hears of changes in a covered or minimised
  // window too.
  tellReader();
  const double now = platform::Clock::now();
  const bool exposed = windowHandle() && windowHandle()->isExposed();
  if (isRecording()) {
    // The movie goes on whether the window is seen or not.
    if (exposed) return updateScreen();
    // An unexposed window gets no paint from this tick, so the frame is drawn and handed over
    // here; in the exposed case paintEvent does both.
    recordFrame(drawScreen(now), now);
    return;
  }
  // Forgotten as soon as no recording runs, so the next movie takes its size from its own first
  // frame.
  recordingSize_.reset();
  // Minimised, hidden or unchanged: nothing to draw.
  if (!exposed) return;
  const std::uint64_t look = lookNow(now);
  if (look == shownLook_) return;
  // Passed on to paintEvent, which then need not run the fingerprint drawing a second time for the
  // same frame.
  dueLook_ = look;
  updateScreen();
}

const QImage& DesktopWindow::drawScreen(double time) {
  const QRectF r = screenRect();
  const double ratio = devicePixelRatioF();
  // The size is rounded just as in paintEvent. If the two differed, the cached picture would fail
  // the size test there and be redrawn at every paint.
  return screen_.draw(*window_, time, (r.size() * ratio).toSize(), ratio);
}

// Rounded outwards, so a screen edge that falls within a logical pixel is repainted as well. Qt
// may join several such requests into one paint, so callers can ask freely.
void DesktopWindow::updateScreen() { update(screenRect().toAlignedRect()); }

void DesktopWindow::paintEvent(QPaintEvent* event) {
  const double now = platform::Clock::now();
  const QRectF r = screenRect();
  const double ratio = devicePixelRatioF();
  // A paint the frame's tick asked for knows how the screen looks; others (uncovered, say)
  // show the last picture again unless the screen has changed since.
  const std::uint64_t look = dueLook_ ? *dueLook_ : lookNow(now);
  dueLook_.reset();
  const QRect screen((r.topLeft() * ratio).toPoint(), (r.size() * ratio).toSize());
  // The cached picture serves again only if size and look both match and nothing is recorded; a
  // running recording gets a fresh drawing at each paint.
  const bool same =
      screen_.picture().size() == screen.size() && look == shownLook_ && !isRecording();
  if (!same) {
    drawScreen(now);
    shownLook_ = look;
  }
  const QImage& frame = screen_.picture();
  // Counts paints, including those that reuse the picture. The first one also ends the attempts of
  // showAgainIfNeverDrawn.
  ++framesShown_;
  QPainter painter(this);
  // The mark and the notices that follow go onto the widget, not into the picture, so neither the
  // cache nor the movie contains them.
  painter.drawImage(r.topLeft(), frame);
  // The margins keep their black from paint to paint; a frame's paint covers only the screen.
  if (!event->region().subtracted(r.toAlignedRect()).isEmpty()) fillAround(painter, screen);
  drawRecordingMark(painter, r, now);
  drawNotice(painter, r, now);
  // Only a recording takes the frame: otherwise nothing is shared or allocated for it.
  if (isRecording()) {
    recordFrame(frame, now);
  } else {
    recordingSize_.reset();
  }
}

void DesktopWindow::recordFrame(const QImage& shown, double time) {
  // The first frame fixes size and pixel ratio until a reset. A window resized from 560 to 700
  // pixels wide in mid-movie still delivers frames 560 wide, drawn anew by the second painter so
  // that the cached screen picture keeps the window's size.
  if (!recordingSize_) recordingSize_ = {shown.size(), devicePixelRatioF()};
  const auto& [size, ratio] = *recordingSize_;
  const QImage& frame =
      shown.size() == size ? shown : recordingScreen_.draw(*window_, time, size, ratio);
  // Copying the QImage shares its pixels rather than duplicating them, and the shared pointer
  // keeps them alive for as long as the receiver holds the frame.
  recording_.frameShown(videoFrame(std::make_shared<const QImage>(frame)), time);
}

void DesktopWindow::fillAround(QPainter& painter, const QRect& screen) const {
  const double ratio = devicePixelRatioF();
  painter.save();
  painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));  // device pixels
  // Rounded outwards so that a partly covered last pixel is blackened too: a width of 301 at a
  // ratio of 1.5 is 451.5 device pixels and becomes 452.
  const QRect window = QRectF(QPointF(0, 0), QSizeF(size()) * ratio).toAlignedRect();
  // Subtracting the screen leaves just the strips beside it, so the picture already painted is not
  // overdrawn; without margins the loop has nothing to do.
  for (const QRect& margin : QRegion(window).subtracted(screen)) {
    painter.fillRect(margin, Qt::black);
  }
  painter.restore();
}

void DesktopWindow::drawRecordingMark(QPainter& painter, const QRectF& screen, double time) const {
  const auto since = recording_.since ? recording_.since() : std::nullopt;
  if (!since) return;
  // Held at zero in case the start lies after the paint's time. Minutes are not carried into
  // hours: 3725 seconds read 62:05.
  const int seconds = static_cast<int>(std::max(0.0, time - *since));
  const QString text = QString::fromStdString(
      platform::format(platform::Bundle::main().localizedText("video_mark"),
                       {platform::format("%02d:%02d", {seconds / 60, seconds % 60})}));
  const double scale = screen.width() / platform::kScreenSize.width;
  QFont font = painter.font();
  font.setPixelSize(std::max(9, static_cast<int>(11 * scale)));
  font.setBold(true);
  painter.setFont(font);
  // Inside the viewfinder's lower corner, clear of its bracket.
  const QRectF pill(screen.left() + 26 * scale, screen.top() + 366 * scale, 86 * scale, 20 * scale);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 170));
  painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  // The dot blinks once a second, as a camera's does.
  if (static_cast<int>(time * 2) % 2 == 0) {
    // Lit in the first half of a second: at 3.2 the doubled time is 6, even, and the dot is drawn;
    // at 3.7 it is 7 and the dot is left out.
    painter.setBrush(QColor(235, 40, 40));
    painter.drawEllipse(QPointF(pill.left() + 11 * scale, pill.center().y()), 5 * scale, 5 * scale);
  }
  painter.setPen(Qt::white);
  painter.drawText(pill.adjusted(20 * scale, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void DesktopWindow::showNotice(const QString& text) {
  notice_ = text;
  noticeUntil_ = platform::Clock::now() + kNoticeSeconds;
  // Asked for directly, because a new text that replaces a notice still showing leaves the
  // fingerprint as it was and the tick would not notice it.
  updateScreen();
  if (auto* reader = QtAccessibleWindow::listenedTo(this)) reader->announce(text);
}

void DesktopWindow::drawNotice(QPainter& painter, const QRectF& screen, double time) const {
  const double scale = screen.width() / platform::kScreenSize.width;
  // The same condition as in lookNow. The two must stay alike, or a notice could run out without a
  // repaint to take it away.
  if (!notice_.isEmpty() && time <= noticeUntil_) {
    drawNoticeBox(painter,
                  QRectF(screen.left() + 8 * scale, screen.top() + 8 * scale,
                         screen.width() - 16 * scale, 44 * scale),
                  notice_, scale);
  }
  // As long as the heading cannot be trusted, above the viewfinder's lower edge.
  if (platform::DevicePose::current()->headingCalibrationNeeded()) {
    drawNoticeBox(
        painter,
        QRectF(screen.left() + 8 * scale, screen.top() + 320 * scale, screen.width() - 16 * scale,
               36 * scale),
        QString::fromStdString(platform::Bundle::main().localizedText("heading_calibration")),
        scale);
  }
}

void DesktopWindow::drawNoticeBox(QPainter& painter, QRectF box, const QString& text,
                                  double scale) const {
  QFont font = painter.font();
  font.setPixelSize(std::max(9, static_cast<int>(10 * scale)));
  font.setBold(false);
  painter.setFont(font);
  // Words stay whole; only a path longer than a line breaks where it must.
  QTextOption layout(Qt::AlignVCenter | Qt::AlignLeft);
  layout.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // A notice naming a folder may take more lines than the box was given: the box grows.
  const QRectF room = box.adjusted(8 * scale, 4 * scale, -8 * scale, -4 * scale);
  // Measured in a space ten times the box's height, so that long text reports the height it needs
  // rather than the height it was offered.
  const QRectF needed = painter.boundingRect(
      QRectF(room.left(), room.top(), room.width(), 10 * box.height()), text, layout);
  // A pixel of slack: the measure rounds a line up to whole pixels.
  if (needed.height() > room.height() + 1) box.setHeight(needed.height() + 8 * scale);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 200));
  painter.drawRoundedRect(box, 6 * scale, 6 * scale);
  painter.setPen(Qt::white);
  painter.drawText(box.adjusted(8 * scale, 4 * scale, -8 * scale, -4 * scale), text, layout);
}

void DesktopWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The show() in showAgainIfNeverDrawn comes back through here, which starts the wait for the
  // next attempt until the count is used up.
  if (framesShown_ == 0 && showingsLeft_ > 0) {
    QTimer::singleShot(kShowingPatienceMs, this, &DesktopWindow::showAgainIfNeverDrawn);
  }
}

void DesktopWindow::showAgainIfNeverDrawn() {
  const bool exposed = windowHandle() && windowHandle()->isExposed();
  // A window that was hidden or minimised in the meantime is left alone, so the retry does not
  // bring back what was put away.
  if (framesShown_ > 0 || exposed || !isVisible() || isMinimized() || showingsLeft_ == 0) return;
  // Lowered before show(), since showEvent reads the count to decide on another wait. The hide()
  // is needed because showing a visible widget does nothing.
  --showingsLeft_;
  hide();
  show();
}

void DesktopWindow::contextMenuEvent(QContextMenuEvent* event) {
  const platform::Bundle& bundle = platform::Bundle::main();
  QMenu menu(this);
  const double scale = screenRect().width() / platform::kScreenSize.width;
  menu.setStyleSheet(menuStyle(std::max(11, static_cast<int>(std::lround(14 * scale)))));
  QAction* record = nullptr;
  if (recording_.toggle) {
    const bool recording = recording_.since && recording_.since();
    record = menu.addAction(
        QString::fromStdString(bundle.localizedText(recording ? "video_stop" : "video_record")));
    record->setShortcut(QKeySequence(Qt::Key_V));
  }
  QAction* journal = menu.addAction(QString::fromStdString(bundle.localizedText("journal_open")));
  journal->setShortcut(QKeySequence(Qt::Key_J));
  QAction* chosen = menu.exec(event->globalPos());
  // Must come before the comparisons: without a recording `record` is null, and a dismissed menu,
  // null as well, would match it and call an empty toggle.
  if (chosen == nullptr) return;
  if (chosen == record) recording_.toggle();
  if (chosen == journal && window_->openJournal()) updateScreen();
}

void DesktopWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  window_->touchBegan(toScreen(event->position()));
  updateScreen();
}

void DesktopWindow::mouseMoveEvent(QMouseEvent* event) {
  // A move event carries no button of its own, so the buttons held down are tested, unlike in
  // press and release.
  if (!(event->buttons() & Qt::LeftButton)) return;
  window_->touchMoved(toScreen(event->position()));
  updateScreen();
}

void DesktopWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  window_->touchEnded(toScreen(event->position()));
  appWindowChanged();
}

// Shift is let through and changes nothing, as Qt reports letters by their upper-case code. Those
// codes equal ASCII, so Key_J turns into "J" without a look in the table.
std::string DesktopWindow::keyName(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::string(1, static_cast<char>(key));
  if (key == Qt::Key_Enter) key = Qt::Key_Return;  // the keypad's
  for (const auto& row : platform::keyTable()) {
    if (row.forAppWindow() && qtKey(row) == key) return std::string(row.name);
  }
  return {};
}

// The table's names follow Qt's enumerators without their prefix: a row named "Left" is looked up
// as "Key_Left".
int DesktopWindow::qtKey(const platform::KeyInfo& key) {
  static const QMetaEnum kQtKeys = QMetaEnum::fromType<Qt::Key>();
  return kQtKeys.keyToValue(("Key_" + std::string(key.name)).c_str());
}

bool DesktopWindow::ownKeyPressed(const QKeyEvent& event) {
  for (const auto& key : platform::keyTable()) {
    // Rows meant for the app window are passed over here and found by keyName instead, so a table
    // row is served by one of the two.
    if (key.forAppWindow() || qtKey(key) != event.key()) continue;
    switch (key.role) {
      case platform::KeyRole::FullScreen:
        // Flips the full-screen bit alone, so a maximised window is maximised again on leaving
        // full screen.
        setWindowState(windowState() ^ Qt::WindowFullScreen);
        return true;
      case platform::KeyRole::ToggleVideo:
        if (event.modifiers() != Qt::NoModifier || !recording_.toggle) return false;
        recording_.toggle();
        updateScreen();
        return true;
      case platform::KeyRole::Quit:
        if (event.modifiers() != Qt::ControlModifier) return false;
        close();
        return true;
      default:
        return false;  // the key handler's, if the app's window leaves it
    }
  }
  return false;
}

bool DesktopWindow::event(QEvent* event) {
  // Tab would move Qt's own focus out of the window; the app's window takes it instead.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      // Returning here keeps the key from QWidget::event, where the move of focus would happen.
      return true;
    }
  }
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    auto root = window_->navigation().topViewController()->view();
    // A view that is no control casts to null and is treated like a control without a tip: an
    // earlier tip is hidden.
    auto control =
        std::dynamic_pointer_cast<platform::Control>(root->hitTest(toScreen(help->pos())));
    const std::string tip = control ? control->toolTip() : std::string();
    if (tip.empty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this);
    }
    return true;
  }
  return QWidget::event(event);
}

// The order sets who wins: the desktop's own keys, the app window, the key handler, then Qt. Each
// later taker sees just what the earlier ones refused.
void DesktopWindow::keyPressEvent(QKeyEvent* event) {
  if (ownKeyPressed(*event)) return;
  const std::string name = keyName(event->key(), event->modifiers());
  if (!name.empty() && window_->keyPressed(name)) {
    appWindowChanged();
    return;
  }
  if (keyHandler_ && keyHandler_(event->key())) return;
  QWidget::keyPressEvent(event);
}

QRect DesktopWindow::globalRect(const platform::Rect& frame) const {
  const QRectF r = screenRect();
  const double s = r.width() / platform::kScreenSize.width;
  const QRectF local(r.x() + frame.x() * s, r.y() + frame.y() * s, frame.width() * s,
                     frame.height() * s);
  return QRect(mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
}

// Draws afresh and leaves the cached picture and its fingerprint alone. Notices and the recording
// mark are not in the image.
QImage DesktopWindow::grab(double scale) const {
  return renderWindow(*window_, platform::Clock::now(), scale);
}

QImage renderWindow(const platform::Window& window, double time, double scale) {
  // The same pixel format that videoFrame asks for, so an image made here can also serve as a
  // movie frame.
  QImage image(static_cast<int>(std::lround(platform::kScreenSize.width * scale)),
               static_cast<int>(std::lround(platform::kScreenSize.height * scale)),
               QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.scale(scale, scale);
  QtCanvas canvas(painter);
  window.draw(canvas, time);
  return image;
}

video::VideoFrame videoFrame(std::shared_ptr<const QImage> picture) {
  // A missing picture or another pixel layout gives an empty frame instead of misread pixels.
  if (!picture || picture->format() != QImage::Format_RGB32) return {};
  const std::uint8_t* pixels = picture->constBits();
  // The returned pointer addresses the pixels but shares ownership of the QImage, so the image
  // lives as long as the frame. The address is taken beforehand because `picture` is moved from
  // here; width, height and line length are read first, as a braced list is evaluated from left to
  // right.
  return {picture->width(), picture->height(), static_cast<std::size_t>(picture->bytesPerLine()),
          std::shared_ptr<const std::uint8_t>(std::move(picture), pixels)};
}

}  // namespace qtbackend
