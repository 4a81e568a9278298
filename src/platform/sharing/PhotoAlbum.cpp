/*
 * Delegates the creation of the photo album to the current platform.
 */
#include "platform/sharing/PhotoAlbum.h"

#include "platform/Platform.h"

namespace platform {

std::shared_ptr<PhotoAlbum> PhotoAlbum::create(std::string* error) {
  return Platform::current()->createPhotoAlbum(error);
}

}  // namespace platform
