#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "platform/system/Problem.h"

namespace platform {

// PNG pictures, read through libpng and written through libdeflate, without OpenCV's codec
// library (whose other formats bring dozens of libraries into every start of the program).

// The pixels of a PNG as OpenCV's decoder gives them for `flags` (-1 unchanged, 0 grey, 1 colour;
// rows in blue-green-red order, an EXIF orientation applied unless unchanged); an empty matrix
// when the file is damaged.
[[nodiscard]] cv::Mat decodePng(const std::vector<std::uint8_t>& bytes, int flags);

// How a PNG is written: each row told as the difference from the row above (which suits drawn
// screens) or from the pixel to the left (photographs), compressed at libdeflate's
// `compressionLevel` (1 fastest, 12 smallest).
struct PngStyle {
  bool rowsAsDifferenceFromAbove = false;
  int compressionLevel = 6;
  bool fourthByteIsPadding = false;  // four bytes a pixel, the last unused: written as RGB
};

// Grey, blue-green-red or blue-green-red-alpha 8-bit pixels as PNG bytes, or why it cannot.
Problem encodePng(const cv::Mat& pixels, std::string& bytes, const PngStyle& style = {});

}  // namespace platform
