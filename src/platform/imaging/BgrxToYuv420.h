#pragma once

#include <cstdint>

namespace platform {

// Two rows of 32-bit pixels in memory order B, G, R, X as 4:2:0 planar YCbCr, BT.601 video
// range: both luma rows, and one row each of Cb and Cr, each value made of the two pixels above
// it in the lower row. Bit for bit FFmpeg's conversion of BGR0 to YUV420P at the same size with
// point sampling, which movies were made with before, so they keep their bytes. `width` is even.
void bgrxRowPairToYuv420(const std::uint32_t* top, const std::uint32_t* bottom, int width,
                         std::uint8_t* lumaTop, std::uint8_t* lumaBottom, std::uint8_t* cb,
                         std::uint8_t* cr);

}  // namespace platform
