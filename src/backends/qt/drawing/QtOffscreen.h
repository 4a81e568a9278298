#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backends/video/VideoFrame.h"

namespace platform {
class Image;
class View;
class Window;
}  // namespace platform

namespace qtbackend {

// Qt without a display, for headless runs: it draws the text of snapshots, of movie frames and
// of the pictures the app makes of its views, and writes the snapshots as PNG files. A window
// drawn at one time and scale is drawn once, whether a snapshot or a movie frame asks first.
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
  // The window as it looks at `time`, at `scale` pixels a point.
  video::VideoFrame frame(const platform::Window& window, double time, double scale);
  // The picture of a view, one pixel per point.
  std::shared_ptr<const platform::Image> renderView(const platform::View& view) const;

 private:
  struct Toolkit;
  std::filesystem::path runtimeFolder_;  // made for Qt when the environment has none
  std::unique_ptr<Toolkit> toolkit_;
};

}  // namespace qtbackend
