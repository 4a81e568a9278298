#include <algorithm>
#include <atomic>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/LaunchOptions.h"
#include "backends/headless/HeadlessRunner.h"
#include "kr/capture/KR_Frame.h"
#include "platform/Random.h"

#ifdef UMBRASCOPE_HAVE_QT
#include <QApplication>
#include <QTimer>
#include <QGuiApplication>

#include "app/SVApplication.h"
#include "backends/qt/DesktopWindow.h"
#include "backends/qt/QtCaptureDevices.h"
#include "backends/qt/QtDeviceSensors.h"
#include "backends/qt/QtAudioPlayer.h"
#include "backends/qt/QSettingsDefaultsStorage.h"
#include "backends/qt/QtMediaPlayer.h"
#include "backends/qt/QtRunLoopBridge.h"
#include "backends/qt/QtSharing.h"
#include "backends/qt/QtViewSnapshot.h"
#include "platform/Bundle.h"
#include "platform/RealExecutor.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualDevice.h"
#endif

namespace {

bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

int runHeadless(const LaunchOptions& options, int argc, char** argv) {
#ifdef UMBRASCOPE_HAVE_QT
  // Text in snapshots is drawn by Qt, which needs an application object but no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    // Qt wants a private runtime folder; a headless run keeps one in its output folder.
    const auto runtime = (options.outDir.empty() ? std::filesystem::path("out/headless")
                                                 : options.outDir) / ".runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", std::filesystem::absolute(runtime).c_str(), 1);
  }
  QGuiApplication qapp(argc, argv);
  qtbackend::QtViewSnapshot::install();
  headless::SnapshotWriter snapshots = [](const platform::Window& window, double time,
                                          const std::filesystem::path& png) {
    return qtbackend::renderWindow(window, time, 2.0).save(QString::fromStdString(png.string()));
  };
#else
  (void)argc;
  (void)argv;
  headless::SnapshotWriter snapshots;
#endif
  headless::HeadlessRunner runner(options, snapshots);
  headless::RunSummary summary;
  if (!runner.run(&summary)) return 1;
  if (options.frameStats) KR_Frame::displayStat();
  const std::string out = options.outDir.empty() ? "out/headless" : options.outDir.string();
  std::printf(
      "umbrascope: played %.1f virtual seconds in %.2f s of wall time\n"
      "  %zu ghosts, %zu words, %zu answers, %zu pictures; %zu snapshots, %zu events\n"
      "  output in %s (events.jsonl, snapshots/, speech/, pictures/)\n",
      summary.virtualSeconds, summary.wallSeconds, summary.ghosts, summary.words, summary.answers,
      summary.pictures, summary.snapshots, summary.events, out.c_str());
  return 0;
}

#ifdef UMBRASCOPE_HAVE_QT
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
  qtbackend::QtRunLoopBridge bridge(executor);
  platform::Bundle::configure(platform::Bundle::defaultResourceDir(), options.language);
  std::shared_ptr<platform::DefaultsStorage> storage =
      options.configDir.empty()
          ? std::make_shared<qtbackend::QSettingsDefaultsStorage>()
          : std::make_shared<qtbackend::QSettingsDefaultsStorage>(
                QString::fromStdString((options.configDir / "defaults.ini").string()));
  platform::UserDefaults::setStandard(std::make_shared<platform::UserDefaults>(storage));
  qtbackend::QtSharing::install(options.configDir);
  qtbackend::QtMediaPlayer::install();
  qtbackend::QtAudioPlayer::install();
  qtbackend::installCaptureDevices({});
  qtbackend::QtDeviceSensors sensors;

  int rc = 0;
  {
    SVApplication app;
    qtbackend::DesktopWindow window(app.window());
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
#endif

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::fprintf(stderr, "umbrascope: %s (see --help)\n", parsed.error.c_str());
    return 2;
  }
  const LaunchOptions& options = *parsed.options;
  if (options.help) {
    std::fputs(LaunchOptions::usage(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("umbrascope %s\n", UMBRASCOPE_VERSION);
    return 0;
  }
  // The one seeding of the random source, before any screen exists.
  platform::Random::seed(options.seed.value_or(static_cast<unsigned>(std::time(nullptr))));
#ifdef UMBRASCOPE_HAVE_QT
  if (!options.headless && hasDisplay()) return runDesktop(options, argc, argv);
#endif
  if (!options.headless) {
    std::printf("umbrascope: no display found, playing the headless demo instead\n");
  }
  return runHeadless(options, argc, argv);
}
