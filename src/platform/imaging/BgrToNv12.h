#pragma once

#include <cstdint>

namespace platform {

// Two rows of full-range YCbCr planes (as OpenCV's BGR-to-YCrCb conversion gives them) as NV12
// (4:2:0 bi-planar): the luma rows in place, scaled to video range (16..235) when
// `videoRange`, and one row of interleaved Cb Cr, each the average of its 2 x 2 block rounded
// as OpenCV's area resize rounds it, after the chroma's scaling to video range (16..240 around
// 128) when `videoRange`. Bit for bit what those OpenCV steps give. `width` is even.
void yccRowPairToNv12(std::uint8_t* lumaTop, std::uint8_t* lumaBottom, const std::uint8_t* crTop,
                      const std::uint8_t* crBottom, const std::uint8_t* cbTop,
                      const std::uint8_t* cbBottom, int width, bool videoRange,
                      std::uint8_t* chroma);

}  // namespace platform
