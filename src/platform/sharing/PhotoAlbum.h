#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Image;

// The user's photo album.
class PhotoAlbum {
 public:
  // Values as the platform numbers them: only Authorized (3) lets pictures in.
  enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
  // Told on the main thread: nothing, or the description of what went wrong.
  using Completion = std::function<void(const std::optional<std::string>& errorDescription)>;

  // nullptr, with the reason in `error`, when the platform offers no album.
  [[nodiscard]] static std::shared_ptr<PhotoAlbum> create(std::string* error);

  virtual ~PhotoAlbum() = default;
  virtual AuthorizationStatus authorizationStatus() const = 0;
  virtual void saveImage(const Image& image, Completion completion) = 0;
  // Where saved pictures go, as the user would look for them.
  virtual std::string location() const = 0;
};

}  // namespace platform
