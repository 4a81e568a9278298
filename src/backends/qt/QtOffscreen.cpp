#include "backends/qt/QtOffscreen.h"

#include <QGuiApplication>
#include <cstdlib>

#include "backends/qt/QtViewSnapshot.h"
#include "backends/qt/SnapshotFiles.h"

namespace qtbackend {

struct QtOffscreen::Toolkit {
  Toolkit(int& argc, char** argv) : application(argc, argv) {}
  QGuiApplication application;
  SnapshotFiles snapshots;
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
  toolkit_->snapshots.write(window, time, png, std::move(done));
}

void QtOffscreen::finish() { toolkit_->snapshots.finish(); }

std::shared_ptr<const platform::Image> QtOffscreen::renderView(const platform::View& view) const {
  return QtViewSnapshot::render(view);
}

}  // namespace qtbackend
