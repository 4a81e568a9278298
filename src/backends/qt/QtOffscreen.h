#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
class View;
class Window;
}  // namespace platform

namespace qtbackend {

// Qt without a display, for headless runs: it draws the text of snapshots and of the pictures
// the app makes of its views, and writes the snapshots as PNG files.
class QtOffscreen {
 public:
  QtOffscreen(int& argc, char** argv);
  ~QtOffscreen();
  QtOffscreen(const QtOffscreen&) = delete;
  QtOffscreen& operator=(const QtOffscreen&) = delete;

  // Draws the window as it looks at `time` and queues its PNG file; `done` is told on another
  // thread whether it was written.
  void writeSnapshot(const platform::Window& window, double time, const std::filesystem::path& png,
                     std::function<void(const std::optional<std::string>& error)> done);
  // Waits until every queued file is written or given up.
  void finish();
  // The picture of a view, one pixel per point.
  std::shared_ptr<const platform::Image> renderView(const platform::View& view) const;

 private:
  struct Toolkit;
  std::filesystem::path runtimeFolder_;  // made for Qt when the environment has none
  std::unique_ptr<Toolkit> toolkit_;
};

}  // namespace qtbackend
