#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace platform {

// The common BMP pictures (uncompressed, 8 bits a pixel through a palette or 24 bits a pixel,
// with a header of 40 bytes or more) decoded as OpenCV's decoder decodes them for `flags` (-1
// unchanged, 0 grey, 1 colour): an empty matrix when the file is damaged. Nothing for any other
// kind of BMP, which is left to OpenCV.
[[nodiscard]] std::optional<cv::Mat> decodeCommonBmp(const std::vector<std::uint8_t>& bytes,
                                                     int flags);

}  // namespace platform
