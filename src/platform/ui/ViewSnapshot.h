#pragma once

#include <memory>
#include <string>

namespace platform {

class Image;
class View;

// Pictures of views as they are drawn now: a bitmap of the view's bounds, one pixel per
// point. Drawing text needs a toolkit, so the platform draws them.
class ViewSnapshot {
 public:
  // nullptr, with the reason in `error`, when the platform cannot draw views.
  [[nodiscard]] static std::shared_ptr<const Image> render(const View& view, std::string* error);
};

}  // namespace platform
