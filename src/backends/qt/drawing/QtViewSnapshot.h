#pragma once

#include <memory>

namespace platform {
class Image;
class View;
}  // namespace platform

namespace qtbackend {

// Pictures of views drawn with QPainter, one pixel per point.
class QtViewSnapshot {
 public:
  static std::shared_ptr<const platform::Image> render(const platform::View& view);
};

}  // namespace qtbackend
