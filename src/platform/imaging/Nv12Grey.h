#pragma once

#include <cstdint>

namespace platform {

// The grey of a pair of NV12 rows (4:2:0 bi-planar YCbCr, both rows sharing one row of
// interleaved Cb Cr): bit for bit the grey that OpenCV's NV12-to-RGB conversion followed by
// ImageFilters::grayControls(brightness 0, contrast 1) gives, in one pass and without the RGB
// picture in between. `lumaBottom` and `greyBottom` may be null for a frame's odd last row.
void nv12RowPairToGrey(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom,
                       const std::uint8_t* chroma, int width, std::uint8_t* greyTop,
                       std::uint8_t* greyBottom);

}  // namespace platform
