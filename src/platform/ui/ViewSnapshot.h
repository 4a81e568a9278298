#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Image;
class View;

// Pictures of views as they are drawn now: a bitmap of the view's bounds, one pixel per
// point. Drawing text needs a toolkit, so the backend installs the renderer.
class ViewSnapshot {
 public:
  using Renderer = std::function<std::shared_ptr<const Image>(const View& view)>;

  // nullptr, with the reason in `error`, when no renderer is installed.
  static std::shared_ptr<const Image> render(const View& view, std::string* error);
  static void setRenderer(Renderer renderer);
};

}  // namespace platform
