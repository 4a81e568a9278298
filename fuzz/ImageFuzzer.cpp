// Pictures from files (the sharing overlay, the room panorama, the share icons): whatever bytes
// stand in the file, the decoder refuses them with a reason or gives a picture within bounds.
#include <cstdint>
#include <opencv2/imgcodecs.hpp>
#include <vector>

#include "FuzzCheck.h"
#include "platform/imaging/ImageDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Small bounds keep each run fast; the checks are the same at any size.
  const platform::ImageBounds bounds{512, 65536};
  const auto decoded = platform::decodeImage(
      std::vector<std::uint8_t>(data, data + size),
      {platform::ImageFormat::Png, platform::ImageFormat::Bmp}, cv::IMREAD_UNCHANGED, bounds);
  FUZZ_CHECK(decoded.pixels.empty() != decoded.error.empty());
  if (!decoded.pixels.empty()) {
    FUZZ_CHECK(decoded.pixels.cols <= bounds.maxSide && decoded.pixels.rows <= bounds.maxSide);
    FUZZ_CHECK(static_cast<std::int64_t>(decoded.pixels.total()) <= bounds.maxPixels);
  }
  return 0;
}
