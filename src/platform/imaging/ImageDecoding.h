#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace platform {

// The formats pictures from outside the program may come in, told by their signature.
enum class ImageFormat { Png, Bmp };

// The largest picture decoded: a file of a few hundred bytes can claim a size that would take
// gigabytes to decode.
struct ImageBounds {
  int maxSide = 16384;
  std::int64_t maxPixels = 40'000'000;
};

struct [[nodiscard]] DecodedImage {
  cv::Mat pixels;     // as cv::imdecode gives them; empty when refused
  std::string error;  // why it was refused
};

// The one way pictures from files are decoded: the format is checked by its signature among
// `accepted`, the size the header claims is bounded before anything is decoded, and a decoder
// that refuses by throwing is a refusal like any other. `flags` are cv::imdecode's.
DecodedImage decodeImage(const std::vector<std::uint8_t>& bytes,
                         std::initializer_list<ImageFormat> accepted, int flags,
                         const ImageBounds& bounds = {});

// The same for a file; errors name it.
DecodedImage readImageFile(const std::filesystem::path& file,
                           std::initializer_list<ImageFormat> accepted, int flags,
                           const ImageBounds& bounds = {});

}  // namespace platform
