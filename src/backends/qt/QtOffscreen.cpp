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

QtOffscreen::QtOffscreen(int& argc, char** argv, const std::filesystem::path& runtimeFolder) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    std::filesystem::create_directories(runtimeFolder);
    std::filesystem::permissions(runtimeFolder, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", std::filesystem::absolute(runtimeFolder).c_str(), 1);
  }
  toolkit_ = std::make_unique<Toolkit>(argc, argv);
}

QtOffscreen::~QtOffscreen() = default;

bool QtOffscreen::writeSnapshot(const platform::Window& window, double time,
                                const std::filesystem::path& png) {
  return toolkit_->snapshots.write(window, time, png);
}

std::size_t QtOffscreen::finish() { return toolkit_->snapshots.finish(); }

std::shared_ptr<const platform::Image> QtOffscreen::renderView(const platform::View& view) const {
  return QtViewSnapshot::render(view);
}

}  // namespace qtbackend
