#include "platform/sharing/Composer.h"

#include <mutex>

#include "platform/imaging/Image.h"

namespace platform {
namespace {

std::mutex gMutex;
Composer::Factory gFactory;

}  // namespace

std::shared_ptr<Composer> Composer::composeViewControllerForServiceType(
    const std::string& serviceType, std::string* error) {
  Factory factory;
  {
    std::lock_guard lock(gMutex);
    factory = gFactory;
  }
  if (!factory) {
    if (error) *error = "no post composer";
    return nullptr;
  }
  return factory(serviceType, error);
}

void Composer::setFactory(Factory factory) {
  std::lock_guard lock(gMutex);
  gFactory = std::move(factory);
}

bool Composer::addImage(std::shared_ptr<const Image> image) {
  if (!image || image->empty()) return false;
  images_.push_back(std::move(image));
  return true;
}

void Composer::finish(Result result) {
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion(result);
}

}  // namespace platform
