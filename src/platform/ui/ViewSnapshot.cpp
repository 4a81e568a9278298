/*
 * Hands the drawing of a view to the current platform, passing its picture and error back
 * unchanged.
 */
#include "platform/ui/ViewSnapshot.h"

#include "platform/Platform.h"

namespace platform {

std::shared_ptr<const Image> ViewSnapshot::render(const View& view, std::string* error) {
  return Platform::current()->renderView(view, error);
}

}  // namespace platform
