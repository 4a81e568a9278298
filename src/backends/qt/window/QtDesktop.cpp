#include "backends/qt/window/QtDesktop.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "backends/qt/QtPlatform.h"
#include "backends/qt/media/QtDeviceSensors.h"
#include "backends/qt/window/DesktopWindow.h"
#include "backends/qt/window/QtRunLoopBridge.h"
#include "backends/qt/window/QuitOnSignal.h"
#include "backends/sensors/IioSensors.h"
#include "platform/Platform.h"
#include "platform/exec/Clock.h"
#include "platform/exec/RealExecutor.h"
#include "platform/sensors/DevicePose.h"
#include "platform/system/Log.h"
#include "platform/ui/Window.h"

namespace qtbackend {
namespace {

// Without motion sensors the arrow keys and mouse drags turn and tilt the device: the room and
// the ghosts move together.
void turnDevice(double degrees, double tiltRadians) {
  const auto device = platform::DevicePose::current();
  const auto pose = device->pose();
  device->setHeading(std::fmod(pose.heading + degrees + 360.0, 360.0));
  const double tilt = std::asin(std::clamp(pose.gravity.z, -1.0, 1.0));
  const double t = std::clamp(tilt + tiltRadians, -0.6, 0.6);
  device->setGravity(0, -std::cos(t), std::sin(t));
  device->markDriven(platform::DevicePose::kKeys);
}

bool turnByKey(int key) {
  switch (key) {
    case Qt::Key_Left:
      turnDevice(-5, 0);
      return true;
    case Qt::Key_Right:
      turnDevice(5, 0);
      return true;
    case Qt::Key_Up:
      turnDevice(0, 0.05);
      return true;
    case Qt::Key_Down:
      turnDevice(0, -0.05);
      return true;
    default:
      return false;
  }
}

// The kernel's sensors, then Qt's real ones, else none (the keys and the mouse), as chosen.
std::shared_ptr<sensors::PoseSource> openSensors(sensors::SensorChoice choice) {
  std::shared_ptr<sensors::IioSensors> kernel;
  if (choice == sensors::SensorChoice::Auto || choice == sensors::SensorChoice::Kernel) {
    const auto devices = sensors::findIioDevices({});
    for (const auto& device : devices) {
      if (device.refused)
        platform::Log::system("WARNING: sensors: " + sensors::refusalText(device));
    }
    kernel = sensors::IioSensors::open(devices, platform::DevicePose::current(),
                                       platform::Platform::current()->userDefaults());
  }
  switch (sensors::choosePoseFeed(choice, kernel != nullptr, QtDeviceSensors::anyReal())) {
    case sensors::PoseFeed::Kernel:
      kernel->setActive(true);
      return kernel;
    case sensors::PoseFeed::Qt:
      return std::make_shared<QtDeviceSensors>();
    case sensors::PoseFeed::Keys:
      break;
  }
  return nullptr;
}

// From a signal, or the end of the event loop, to the end of the program: the time a normal
// shutdown may take.
constexpr std::chrono::milliseconds kShutdownGrace{1500};

}  // namespace

struct QtDesktop::Toolkit {
  Toolkit(int& argc, char** argv, std::shared_ptr<platform::RealExecutor> executor)
      : quitOnSignal(kShutdownGrace), application(argc, argv), bridge(std::move(executor)) {}
  QuitOnSignal quitOnSignal;
  QApplication application;
  QTimer quitWatch;
  QtRunLoopBridge bridge;
  std::unique_ptr<platform::ScopedPlatform> platform;
  std::shared_ptr<sensors::PoseSource> sensors;  // none: the keys and the mouse
  WindowRecording recording;
  DesktopWindow* shown = nullptr;  // while run() runs
  std::string startNotice;         // told when the window shows
};

QtDesktop::QtDesktop(int& argc, char** argv, std::shared_ptr<platform::RealExecutor> executor,
                     const std::filesystem::path& configDir,
                     const devices::CaptureDeviceOptions& capture, sensors::SensorChoice sensors)
    : toolkit_(std::make_unique<Toolkit>(argc, argv, std::move(executor))) {
  // Docks and task bars find the window's desktop entry, and so its icon, by these: the
  // entry's name (Wayland's app id) and the window class its StartupWMClass names.
  QGuiApplication::setApplicationName(QStringLiteral("Umbrascope"));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.umbrascope.Umbrascope"));
  QObject::connect(&toolkit_->quitWatch, &QTimer::timeout, [this] {
    if (toolkit_->quitOnSignal.quitRequested()) QApplication::quit();
  });
  toolkit_->quitWatch.start(100);
  auto qtPlatform = std::make_shared<QtPlatform>(QtPlatform::Options{configDir, capture});
  toolkit_->startNotice = qtPlatform->startNotice();
  toolkit_->platform = std::make_unique<platform::ScopedPlatform>(std::move(qtPlatform));
  toolkit_->sensors = openSensors(sensors);
  platform::Log::system(toolkit_->sensors
                            ? toolkit_->sensors->drivers().line()
                            : sensors::PoseDrivers{{}, {}, QtDeviceSensors::standIns()}.line());
}

QtDesktop::~QtDesktop() = default;

int QtDesktop::run(const std::shared_ptr<platform::Window>& window,
                   const std::function<void()>& launch) {
  DesktopWindow shown(window);
  shown.setKeyHandler(turnByKey);
  shown.setRecording(toolkit_->recording);
  toolkit_->shown = &shown;
  // Dragging the picture pans the view the way a finger drags a photo sphere.
  window->setBackgroundDragHandler([](float dx, float dy) { turnDevice(-dx * 0.25, dy * 0.004); });
  shown.show();
  if (!toolkit_->startNotice.empty())
    shown.showNotice(QString::fromStdString(toolkit_->startNotice));
  // A minimised window reads no sensors: nobody sees where it points.
  QObject::connect(shown.windowHandle(), &QWindow::windowStateChanged,
                   [this](Qt::WindowState state) {
                     if (toolkit_->sensors)
                       toolkit_->sensors->setActive(state != Qt::WindowMinimized);
                   });
  launch();
  const double start = platform::Clock::now();
  const int code = QApplication::exec();
  // However the window was left, what follows may not hold the program.
  toolkit_->quitOnSignal.shutdownBegun();
  secondsShown_ = platform::Clock::now() - start;
  framesShown_ = shown.framesShown();
  toolkit_->shown = nullptr;
  // Their thread ends with them, before the program waits for its threads.
  toolkit_->sensors.reset();
  return code;
}

void QtDesktop::setRecording(WindowRecording recording) {
  toolkit_->recording = std::move(recording);
}

void QtDesktop::notify(const std::string& text) {
  if (toolkit_->shown) toolkit_->shown->showNotice(QString::fromStdString(text));
}

std::filesystem::path QtDesktop::videosFolder() {
  QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
  if (videos.isEmpty()) videos = QDir::home().filePath(QStringLiteral("Videos"));
  return std::filesystem::path(videos.toStdString()) / "Umbrascope";
}

}  // namespace qtbackend
