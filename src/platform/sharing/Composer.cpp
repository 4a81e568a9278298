/*
 * Hands composer creation to the current platform, and keeps the attached pictures and the single
 * report to the completion handler.
 */
#include "platform/sharing/Composer.h"

#include "platform/Platform.h"
#include "platform/imaging/Image.h"

namespace platform {

std::shared_ptr<Composer> Composer::composeViewControllerForServiceType(
    const std::string& serviceType, std::string* error) {
  return Platform::current()->createComposer(serviceType, error);
}

bool Composer::addImage(std::shared_ptr<const Image> image) {
  if (!image || image->empty()) return false;
  images_.push_back(std::move(image));
  return true;
}

void Composer::finish(Result result) {
  // Cleared before the call, so a second finish() reports nothing, even one made from inside the
  // handler.
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion(result);
}

}  // namespace platform
