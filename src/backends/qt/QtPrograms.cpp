#include "backends/qt/QtPrograms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/SVApplication.h"
#include "backends/headless/HeadlessRunner.h"
#include "backends/qt/DesktopWindow.h"
#include "backends/qt/QSettingsDefaultsStorage.h"
#include "backends/qt/QtAudioPlayer.h"
#include "backends/qt/QtCaptureDevices.h"
#include "backends/qt/QtDeviceSensors.h"
#include "backends/qt/QtMediaPlayer.h"
#include "backends/qt/QtRunLoopBridge.h"
#include "backends/qt/QtSharing.h"
#include "backends/qt/QtViewSnapshot.h"
#include "backends/qt/SnapshotFiles.h"
#include "kr/capture/KR_Frame.h"
#include "platform/Bundle.h"
#include "platform/RealExecutor.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualDevice.h"

namespace qtbackend {
namespace {

// Without motion sensors the arrow keys and mouse drags turn and tilt the device: the room and
// the ghosts move together.
void turnVirtualDevice(double degrees, double tiltRadians) {
  auto& device = platform::VirtualDevice::shared();
  const auto pose = device.pose();
  device.setHeading(std::fmod(pose.heading + degrees + 360.0, 360.0));
  const double tilt = std::asin(std::clamp(pose.gravity.z, -1.0, 1.0));
  const double t = std::clamp(tilt + tiltRadians, -0.6, 0.6);
  device.setGravity(0, -std::cos(t), std::sin(t));
}

bool turnByKey(int key) {
  switch (key) {
    case Qt::Key_Left: turnVirtualDevice(-5, 0); return true;
    case Qt::Key_Right: turnVirtualDevice(5, 0); return true;
    case Qt::Key_Up: turnVirtualDevice(0, 0.05); return true;
    case Qt::Key_Down: turnVirtualDevice(0, -0.05); return true;
    default: return false;
  }
}

std::atomic<bool> gQuitRequested{false};

std::shared_ptr<platform::DefaultsStorage> desktopDefaults(const LaunchOptions& options) {
  if (options.configDir.empty()) return std::make_shared<QSettingsDefaultsStorage>();
  return std::make_shared<QSettingsDefaultsStorage>(
      QString::fromStdString((options.configDir / "defaults.ini").string()));
}

}  // namespace

int runDesktop(const LaunchOptions& options, int argc, char** argv) {
  QApplication qapp(argc, argv);
  // Ctrl+C and a polite kill close the window the normal way, so nothing is cut off mid-write.
  std::signal(SIGINT, [](int) { gQuitRequested = true; });
  std::signal(SIGTERM, [](int) { gQuitRequested = true; });
  QTimer quitWatch;
  QObject::connect(&quitWatch, &QTimer::timeout, [] {
    if (gQuitRequested) QApplication::quit();
  });
  quitWatch.start(100);
  auto executor = std::make_shared<platform::RealExecutor>();
  platform::Executor::install(executor);
  QtRunLoopBridge bridge(executor);
  platform::Bundle::configure(platform::Bundle::defaultResourceDir(), options.language);
  platform::UserDefaults::setStandard(std::make_shared<platform::UserDefaults>(desktopDefaults(options)));
  QtSharing::install(options.configDir);
  QtMediaPlayer::install();
  QtAudioPlayer::install();
  installCaptureDevices({});
  QtDeviceSensors sensors;

  int rc = 0;
  {
    SVApplication app;
    DesktopWindow window(app.window());
    window.setKeyHandler(turnByKey);
    // Dragging the picture pans the view the way a finger drags a photo sphere.
    app.window()->setBackgroundDragHandler(
        [](float dx, float dy) { turnVirtualDevice(-dx * 0.25, dy * 0.004); });
    window.show();
    app.launch();
    rc = QApplication::exec();
  }
  executor->joinBackgroundThreads();
  if (options.frameStats) KR_Frame::displayStat();
  return rc;
}

int runHeadless(const LaunchOptions& options, int argc, char** argv) {
  // Text in snapshots is drawn by Qt, which needs an application object but no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    // Qt wants a private runtime folder; a headless run keeps one in its output folder.
    const auto runtime = headless::outputFolder(options) / ".runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", std::filesystem::absolute(runtime).c_str(), 1);
  }
  QGuiApplication qapp(argc, argv);
  QtViewSnapshot::install();
  SnapshotFiles snapshots;
  const int rc = headless::runProgram(options, [&snapshots](const platform::Window& window, double time,
                                                            const std::filesystem::path& png) {
    return snapshots.write(window, time, png);
  });
  if (const std::size_t failed = snapshots.finish(); failed > 0) {
    std::fprintf(stderr, "umbrascope: %zu snapshots could not be written\n", failed);
    return rc == 0 ? 1 : rc;
  }
  return rc;
}

}  // namespace qtbackend
