#include "backends/qt/drawing/QtOffscreen.h"

#include <QGuiApplication>
#include <cmath>
#include <cstdlib>

#include "backends/qt/drawing/QtViewSnapshot.h"
#include "backends/qt/drawing/ScreenPainter.h"
#include "backends/qt/drawing/SnapshotFiles.h"
#include "backends/qt/window/DesktopWindow.h"
#include "platform/ui/Window.h"

namespace qtbackend {

namespace {

// Snapshots are drawn at twice the screen's size, as on a phone's display.
constexpr double kSnapshotScale = 2.0;

}  // namespace

struct QtOffscreen::Toolkit {
  Toolkit(int& argc, char** argv)
      : application(argc, argv), screen(ScreenPainter::Resampling::Toolkits) {}

  std::shared_ptr<const QImage> drawn(const platform::Window& window, double time, double scale) {
    if (!last || lastTime != time || lastScale != scale) {
      last.reset();  // the last picture is drawn over unless a writer still holds it
      const QSize pixels(static_cast<int>(std::lround(platform::kScreenSize.width * scale)),
                         static_cast<int>(std::lround(platform::kScreenSize.height * scale)));
      last = std::make_shared<const QImage>(screen.draw(window, time, pixels, 1));
      lastTime = time;
      lastScale = scale;
    }
    return last;
  }

  QGuiApplication application;
  ScreenPainter screen;
  SnapshotFiles snapshots;
  std::shared_ptr<const QImage> last;
  double lastTime = 0;
  double lastScale = 0;
};

QtOffscreen::QtOffscreen(int& argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt wants a private runtime folder and warns without one; a machine without a session (a
  // server, a container) has none, so a private one is made for the run.
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    std::string folder = (temp / "umbrascope-XXXXXX").string();
    if (::mkdtemp(folder.data())) {
      runtimeFolder_ = folder;
      setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
  }
  toolkit_ = std::make_unique<Toolkit>(argc, argv);
}

QtOffscreen::~QtOffscreen() {
  toolkit_.reset();
  if (!runtimeFolder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(runtimeFolder_, ec);
    unsetenv("XDG_RUNTIME_DIR");
  }
}

void QtOffscreen::writeSnapshot(const platform::Window& window, double time,
                                const std::filesystem::path& png,
                                std::function<void(const std::optional<std::string>& error)> done) {
  toolkit_->snapshots.write(*toolkit_->drawn(window, time, kSnapshotScale), png, std::move(done));
}

video::VideoFrame QtOffscreen::frame(const platform::Window& window, double time, double scale) {
  return videoFrame(toolkit_->drawn(window, time, scale));
}

void QtOffscreen::finish() { toolkit_->snapshots.finish(); }

std::shared_ptr<const platform::Image> QtOffscreen::renderView(const platform::View& view) const {
  return QtViewSnapshot::render(view);
}

}  // namespace qtbackend
