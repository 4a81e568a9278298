#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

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
  // Qt wants a private runtime folder; without one in the environment, `runtimeFolder` is made.
  QtOffscreen(int& argc, char** argv, const std::filesystem::path& runtimeFolder);
  ~QtOffscreen();
  QtOffscreen(const QtOffscreen&) = delete;
  QtOffscreen& operator=(const QtOffscreen&) = delete;

  // Draws the window as it looks at `time` and queues its PNG file.
  bool writeSnapshot(const platform::Window& window, double time, const std::filesystem::path& png);
  // Waits until every queued file is written; how many could not be, each told on stderr.
  std::size_t finish();
  // The picture of a view, one pixel per point.
  std::shared_ptr<const platform::Image> renderView(const platform::View& view) const;

 private:
  struct Toolkit;
  std::unique_ptr<Toolkit> toolkit_;
};

}  // namespace qtbackend
