#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <string>
#include <tuple>
#include <vector>

#include "app/SVApplication.h"
#include "backends/qt/QtTestApplication.h"
#include "backends/qt/window/DesktopWindow.h"
#include "platform/exec/Random.h"
#include "platform/sensors/DevicePose.h"
#include "platform/system/Bundle.h"
#include "platform/system/Format.h"
#include "platform/ui/KeyTable.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

class DesktopWindowTest : public testing_support::SimulatedTimeTest {
 protected:
  DesktopWindowTest() { testing_support::ensureQtApplication(); }

  // Clicks the point of the app's screen (in points) through real mouse events.
  void click(qtbackend::DesktopWindow& window, platform::Point p) {
    const double s = std::min(window.width() / 320.0, window.height() / 568.0);
    const QPointF at((window.width() - 320 * s) / 2 + p.x * s,
                     (window.height() - 568 * s) / 2 + p.y * s);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, window.mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(&window, &event);
    }
  }

  // Launches the app up to its observer in `window`, at the phone's size in points.
  void showObserver(SVApplication& app, qtbackend::DesktopWindow& window) {
    window.resize(320, 568);
    window.show();
    app.launch();
    runUntil(7);
  }

  testing_support::InstalledFakePlatform fake;
};

// Counts pixels that differ from the screen's background.
int litPixels(const QImage& image) {
  int lit = 0;
  const QRgb background = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) lit += image.pixel(x, y) != background;
  }
  return lit;
}

TEST_F(DesktopWindowTest, LaunchesThroughTheSplashAndAClickOpensSettings) {
  platform::Random::seed(1);
  SVApplication app;
  qtbackend::DesktopWindow window(app.window());
  window.resize(640, 1136);
  window.show();
  app.launch();
  EXPECT_EQ(app.navigation().topViewController()->screenName(), "splash");
  const QImage splash = window.grab(1.0);
  EXPECT_GT(litPixels(splash), 500);

  runUntil(7);
  ASSERT_EQ(app.navigation().topViewController()->screenName(), "observer");
  const auto settingsButton =
      app.navigation().topViewController()->view()->findByName("butSettings");
  ASSERT_TRUE(settingsButton);
  click(window, {settingsButton->frame().midX(), settingsButton->frame().midY()});
  EXPECT_EQ(app.navigation().topViewController()->screenName(), "settings");

  const QImage shot = window.grab(2.0);
  EXPECT_EQ(shot.size(), QSize(640, 1136));
  EXPECT_GT(litPixels(shot), 500);
  QApplication::processEvents();
  window.close();
}

// While the heading cannot be trusted, a line over the picture asks for a figure eight, and it
// leaves once the heading is good again.
TEST_F(DesktopWindowTest, AFigureEightIsAskedWhileTheHeadingWantsIt) {
  platform::Random::seed(1);
  SVApplication app;
  qtbackend::DesktopWindow window(app.window());
  showObserver(app, window);
  const auto pose = platform::DevicePose::current();
  const auto shown = [&window] { return window.QWidget::grab().toImage(); };
  const QImage trusted = shown();
  pose->setHeadingCalibrationNeeded(true);
  const QImage asking = shown();
  // The box lies across the picture's lower part, and nothing else changes.
  const QRect box(8, 320, 304, 36);
  int changedInBox = 0;
  int changedElsewhere = 0;
  for (int y = 0; y < trusted.height(); ++y) {
    for (int x = 0; x < trusted.width(); ++x) {
      const bool changed = trusted.pixel(x, y) != asking.pixel(x, y);
      (box.contains(x, y) ? changedInBox : changedElsewhere) += changed;
    }
  }
  EXPECT_GT(changedInBox, box.width() * box.height() / 2);
  EXPECT_EQ(changedElsewhere, 0);
  pose->setHeadingCalibrationNeeded(false);
  EXPECT_EQ(shown(), trusted);
  window.close();
}

// A notice longer than its box (a full disk's, naming the folder) gets a box its lines fit in:
// each line of text takes at least its 10 pixels (the notice's font at this size), and every row
// the text touches has the box behind it.
TEST_F(DesktopWindowTest, ALongNoticeFitsItsBox) {
  platform::Random::seed(1);
  SVApplication app;
  qtbackend::DesktopWindow window(app.window());
  showObserver(app, window);
  const auto shown = [&window] { return window.QWidget::grab().toImage(); };
  const QImage before = shown();
  window.showNotice(QString::fromStdString(platform::format(
      platform::Bundle::main().localizedText("video_cut_short"),
      {"12.4", "No space left on device",
       "/media/someone/Removable disk of the holidays/Videos/Umbrascope/Umbrascope_0001.mp4"})));
  const QImage after = shown();
  int lines = 0;
  int boxRows = 0;
  bool inLine = false;
  for (int y = 0; y < 200; ++y) {
    const bool box = after.pixel(10, y) != before.pixel(10, y);
    boxRows += box;
    bool text = false;
    for (int x = 16; x < 300; ++x) {
      text = text || (qGray(after.pixel(x, y)) > 200 && after.pixel(x, y) != before.pixel(x, y));
    }
    lines += text && !inLine;
    inLine = text;
    EXPECT_TRUE(box || !text) << "row " << y << " of the text is outside the box";
  }
  EXPECT_GE(lines, 4);
  EXPECT_GE(boxRows, lines * 10 + 8) << lines << " lines in a box of " << boxRows << " rows";
  window.close();
}

// A movie keeps the size it started with while the window is resized; the next one takes the
// window's new size.
TEST_F(DesktopWindowTest, ARecordingKeepsItsSizeWhenTheWindowIsResized) {
  SVApplication app;
  qtbackend::DesktopWindow window(app.window());
  bool recording = true;
  std::vector<QSize> frames;
  qtbackend::WindowRecording hooks;
  hooks.frameShown = [&frames](const video::VideoFrame& frame, double) {
    frames.emplace_back(frame.width, frame.height);
  };
  hooks.since = [&recording]() -> std::optional<double> {
    return recording ? std::optional(0.0) : std::nullopt;
  };
  window.setRecording(hooks);
  window.resize(320, 568);
  window.show();
  app.launch();
  runUntil(1);
  for (const QSize size : {QSize(320, 568), QSize(500, 700), QSize(200, 300)}) {
    window.resize(size);
    window.QWidget::grab();
  }
  ASSERT_EQ(frames.size(), 3u);
  for (const QSize& frame : frames) EXPECT_EQ(frame, QSize(320, 568));
  recording = false;
  window.QWidget::grab();
  recording = true;
  window.resize(500, 700);
  window.QWidget::grab();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_NE(frames.back(), QSize(320, 568));
  window.close();
}

// Real key events reach the app's window: Tab stays in it (Qt would move its own focus), a
// letter presses its button, Escape goes back; F11 and Ctrl+Q stay the desktop's.
TEST_F(DesktopWindowTest, KeysReachTheAppsWindow) {
  platform::Random::seed(1);
  SVApplication app;
  qtbackend::DesktopWindow window(app.window());
  window.show();
  app.launch();
  runUntil(7);
  const auto press = [&window](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&window, &event);
  };
  const auto top = [&app] { return app.navigation().topViewController()->screenName(); };
  press(Qt::Key_Tab);
  ASSERT_TRUE(app.window()->focusedControl());
  EXPECT_EQ(app.window()->focusedControl()->name(), "butCamera");
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(app.window()->focusedControl()->name(), "butSettings");
  press(Qt::Key_G);
  EXPECT_EQ(top(), "settings");
  press(Qt::Key_Escape);
  EXPECT_EQ(top(), "observer");
  press(Qt::Key_G, Qt::ControlModifier);  // not the app's
  EXPECT_EQ(top(), "observer");
  QApplication::processEvents();
  window.close();
}

// Every key of the table reaches what acts on it: the app window's keys are named to it as the
// table names them; the desktop's own change the window (full screen, the recording, closing),
// the device's tilt going to the key handler.
TEST_F(DesktopWindowTest, EveryKeyOfTheTableIsTaken) {
  SVApplication app;
  qtbackend::DesktopWindow window(app.window());
  int toggles = 0;
  qtbackend::WindowRecording recording;
  recording.toggle = [&toggles] { ++toggles; };
  window.setRecording(recording);
  std::vector<int> handed;
  window.setKeyHandler([&handed](int key) {
    handed.push_back(key);
    return false;
  });
  window.show();
  app.launch();
  runUntil(7);
  for (const platform::KeyInfo& key : platform::keyTable()) {
    SCOPED_TRACE(std::string(key.name));
    const int code = qtbackend::DesktopWindow::qtKey(key);
    ASSERT_NE(code, -1);
    const std::string label(key.label());
    const Qt::KeyboardModifiers modifiers = label.starts_with("Ctrl+")    ? Qt::ControlModifier
                                            : label.starts_with("Shift+") ? Qt::ShiftModifier
                                                                          : Qt::NoModifier;
    if (key.forAppWindow()) {
      EXPECT_EQ(qtbackend::DesktopWindow::keyName(code, modifiers), key.name);
      continue;
    }
    const auto state = [&] {
      return std::tuple(window.isFullScreen(), toggles, window.isVisible());
    };
    const auto before = state();
    handed.clear();
    QKeyEvent event(QEvent::KeyPress, code, modifiers);
    QApplication::sendEvent(&window, &event);
    if (key.role == platform::KeyRole::Tilt) {
      EXPECT_EQ(handed, std::vector<int>{code});
    } else {
      EXPECT_NE(state(), before);
      EXPECT_TRUE(handed.empty());
    }
  }
  EXPECT_EQ(toggles, 1);
  QApplication::processEvents();
  window.close();
}

}  // namespace

TEST(DesktopWindowSizeTest, TheFirstSizeFitsTheScreenWithItsFrame) {
  struct Case {
    QSize available;
    QSize expected;
  };
  for (const Case& c : {
           Case{{1920, 1040}, {448, 795}},  // room to spare: the preferred size
           Case{{1366, 728}, {383, 680}},   // a laptop's 768 lines less a panel
           Case{{800, 560}, {288, 512}},    // short: scaled down to fit
           Case{{}, {448, 795}},            // no screen known
       }) {
    EXPECT_EQ(qtbackend::DesktopWindow::firstSize(c.available), c.expected) << c.available.height();
  }
}
