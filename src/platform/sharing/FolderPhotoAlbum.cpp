/*
 * Saving encodes the picture and writes it under a free number on the calling thread; only the
 * outcome is posted to the main thread, without waiting for it. Each write checks the
 * authorization afresh, which also creates a missing folder. A failure travels back as a Problem,
 * whose message becomes the completion's error text.
 */
#include "platform/sharing/FolderPhotoAlbum.h"

#include <unistd.h>

#include <opencv2/imgproc.hpp>
#include <system_error>
#include <vector>

#include "platform/exec/RunLoop.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/PngFiles.h"
#include "platform/system/FileWriting.h"
#include "platform/system/Format.h"
#include "platform/system/Json.h"

namespace platform {

namespace fs = std::filesystem;

FolderPhotoAlbum::FolderPhotoAlbum(fs::path folder) : folder_(std::move(folder)) {}

PhotoAlbum::AuthorizationStatus FolderPhotoAlbum::authorizationStatus() const {
  std::error_code ec;
  // The result is not examined because the directory check below decides; the error code overload
  // keeps a failure from throwing.
  fs::create_directories(folder_, ec);
  if (!fs::is_directory(folder_, ec)) return AuthorizationStatus::Denied;
  // Adding a file to a directory takes both write and search permission.
  return ::access(folder_.c_str(), W_OK | X_OK) == 0 ? AuthorizationStatus::Authorized
                                                     : AuthorizationStatus::Denied;
}

void FolderPhotoAlbum::saveImage(const Image& image, Completion completion) {
  const Problem written = write(image);
  std::optional<std::string> error;
  if (written.failed()) error = written.message();
  RunLoop::performOnMain(
      [completion = std::move(completion), error = std::move(error)] {
        if (completion) completion(error);
      },
      RunLoop::Wait::No);
}

Problem FolderPhotoAlbum::write(const Image& image) const {
  if (authorizationStatus() != AuthorizationStatus::Authorized) {
    return Problem("The folder " + folder_.string() + " cannot be written.");
  }
  const auto png = encodePNG(image);
  if (!png) return Problem("The picture is empty.");
  removeInterruptedWrites(folder_);
  // Names are taken, not looked for: another instance saving at the same time gets the next.
  for (int n = 1;; ++n) {
    const auto candidate = folder_ / format("Umbrascope_%04d.png", {n});
    std::error_code ec;
    // Skips numbers already in use. With 0001 and 0002 present n reaches 3; if another instance
    // takes 0003 before the write, nameTaken moves the loop on to 4.
    if (fs::exists(candidate, ec)) continue;
    const auto written = writeFileAtomically(candidate, *png, ExistingFile::Keep);
    if (written) return Problem::none();
    if (!written.nameTaken) return Problem(written.error);
  }
}

std::optional<std::string> FolderPhotoAlbum::encodePNG(const Image& image) {
  if (image.empty()) return std::nullopt;
  // The conversions write into buffers of their own: the picture's pixels are shared with
  // everyone who holds it and never change.
  cv::Mat encoded;
  if (image.isGray()) {
    // This shares the pixel buffer instead of copying it, so encoded must only be read.
    encoded = image.pixels();
  } else {
    cv::Mat straight;
    // PNG stores straight alpha: a premultiplied (128, 0, 0, 128) becomes (255, 0, 0, 128).
    cv::cvtColor(image.pixels(), straight, cv::COLOR_mRGBA2RGBA);
    cv::cvtColor(straight, encoded, cv::COLOR_RGBA2BGRA);
  }
  std::string bytes;
  if (encodePng(encoded, bytes).failed()) return std::nullopt;
  return bytes;
}

}  // namespace platform
