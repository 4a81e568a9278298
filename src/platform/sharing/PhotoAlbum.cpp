#include "platform/sharing/PhotoAlbum.h"

#include <mutex>

namespace platform {
namespace {

std::mutex gMutex;
PhotoAlbum::Factory gFactory;

}  // namespace

std::shared_ptr<PhotoAlbum> PhotoAlbum::create(std::string* error) {
  Factory factory;
  {
    std::lock_guard lock(gMutex);
    factory = gFactory;
  }
  if (!factory) {
    if (error) *error = "no photo album";
    return nullptr;
  }
  return factory(error);
}

void PhotoAlbum::setFactory(Factory factory) {
  std::lock_guard lock(gMutex);
  gFactory = std::move(factory);
}

}  // namespace platform
