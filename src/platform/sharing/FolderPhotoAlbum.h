#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/sharing/PhotoAlbum.h"
#include "platform/system/Problem.h"

namespace platform {

// A photo album that is a folder of PNG files (the user's Pictures folder on the desktop, the
// output folder of a headless run). Pictures are numbered in the order they are saved.
class FolderPhotoAlbum : public PhotoAlbum {
 public:
  explicit FolderPhotoAlbum(std::filesystem::path folder);

  const std::filesystem::path& folder() const { return folder_; }
  // Authorised when the folder exists, or can be made, and can be written.
  AuthorizationStatus authorizationStatus() const override;
  // Writes a complete PNG (through a temporary file and a rename) and tells the outcome on
  // the main thread.
  void saveImage(const Image& image, Completion completion) override;
  std::string location() const override { return folder_.string(); }

  // The PNG encoding of a picture, colours unpremultiplied; nothing for an empty picture.
  static std::optional<std::string> encodePNG(const Image& image);

 private:
  Problem write(const Image& image) const;

  std::filesystem::path folder_;
};

}  // namespace platform
