#include "platform/ui/ViewSnapshot.h"

#include <mutex>

namespace platform {
namespace {

std::mutex gMutex;
ViewSnapshot::Renderer gRenderer;

}  // namespace

std::shared_ptr<const Image> ViewSnapshot::render(const View& view, std::string* error) {
  Renderer renderer;
  {
    std::lock_guard lock(gMutex);
    renderer = gRenderer;
  }
  if (!renderer) {
    if (error) *error = "no view renderer";
    return nullptr;
  }
  return renderer(view);
}

void ViewSnapshot::setRenderer(Renderer renderer) {
  std::lock_guard lock(gMutex);
  gRenderer = std::move(renderer);
}

}  // namespace platform
