/*
 * Finishes a pair of YCbCr rows as NV12, choosing one of two kernels by range. For video range,
 * the luma rows are rewritten in place and each chroma sample is scaled before its 2 x 2 block is
 * averaged. For full range, luma stays untouched and chroma is only averaged. Both kernels write
 * Cb before Cr in each output pair.
 */
#include "platform/imaging/BgrToNv12.h"

#include "platform/imaging/VectorKernel.h"

namespace platform {
namespace {

// Video range, rounded: 219 / 255 of the luma plus 16, 224 / 255 of the chroma around 128.
[[gnu::always_inline]] inline unsigned videoLuma(unsigned y) {
  // Doubling the fraction over 255 lets half the divisor, 255 of 510, be added as an integer to
  // round to nearest: 0 gives 8415 / 510 = 16, and 255 gives 120105 / 510 = 235.
  return (2 * (219 * y + 16 * 255) + 255) / 510;
}
[[gnu::always_inline]] inline unsigned videoChroma(unsigned c) {
  // The offset 128 * 31 keeps the neutral value exact: 224 * 128 + 3968 = 32640 = 128 * 255. The
  // ends 0 and 255 become 16 and 240.
  return (2 * (224 * c + 128 * 31) + 255) / 510;
}

[[gnu::always_inline]] inline std::uint8_t blockAverage(unsigned a, unsigned b, unsigned c,
                                                        unsigned d) {
  // Adding 2 rounds halves up: 1, 1, 2, 2 sums to 6 and gives 2.
  return static_cast<std::uint8_t>((a + b + c + d + 2) >> 2);
}

// The pointers are __restrict, so the rows must not overlap one another.
[[UMBRASCOPE_VECTOR_KERNEL]] void toVideoRange(std::uint8_t* __restrict top,
                                               std::uint8_t* __restrict bottom,
                                               const std::uint8_t* __restrict crTop,
                                               const std::uint8_t* __restrict crBottom,
                                               const std::uint8_t* __restrict cbTop,
                                               const std::uint8_t* __restrict cbBottom, int width,
                                               std::uint8_t* __restrict chroma) {
  for (int x = 0; x < width; ++x) {
    top[x] = static_cast<std::uint8_t>(videoLuma(top[x]));
    bottom[x] = static_cast<std::uint8_t>(videoLuma(bottom[x]));
  }
  for (int j = 0; j < width / 2; ++j) {
    const int x = 2 * j;  // the pair's left pixel
    // Scaling must come before averaging: 0, 0, 2, 2 scales to 16, 16, 17, 17 and averages to 17,
    // while averaging first gives 1, which scales to 16.
    chroma[x] = blockAverage(videoChroma(cbTop[x]), videoChroma(cbTop[x + 1]),
                             videoChroma(cbBottom[x]), videoChroma(cbBottom[x + 1]));
    chroma[x + 1] = blockAverage(videoChroma(crTop[x]), videoChroma(crTop[x + 1]),
                                 videoChroma(crBottom[x]), videoChroma(crBottom[x + 1]));
  }
}

[[UMBRASCOPE_VECTOR_KERNEL]] void fullRange(const std::uint8_t* __restrict crTop,
                                            const std::uint8_t* __restrict crBottom,
                                            const std::uint8_t* __restrict cbTop,
                                            const std::uint8_t* __restrict cbBottom, int width,
                                            std::uint8_t* __restrict chroma) {
  // One step per Cb Cr pair; an odd last column would get no chroma.
  for (int j = 0; j < width / 2; ++j) {
    const int x = 2 * j;  // the pair's left pixel
    chroma[x] = blockAverage(cbTop[x], cbTop[x + 1], cbBottom[x], cbBottom[x + 1]);
    chroma[x + 1] = blockAverage(crTop[x], crTop[x + 1], crBottom[x], crBottom[x + 1]);
  }
}

}  // namespace

void yccRowPairToNv12(std::uint8_t* lumaTop, std::uint8_t* lumaBottom, const std::uint8_t* crTop,
                      const std::uint8_t* crBottom, const std::uint8_t* cbTop,
                      const std::uint8_t* cbBottom, int width, bool videoRange,
                      std::uint8_t* chroma) {
  if (videoRange) {
    toVideoRange(lumaTop, lumaBottom, crTop, crBottom, cbTop, cbBottom, width, chroma);
  } else {
    fullRange(crTop, crBottom, cbTop, cbBottom, width, chroma);
  }
}

}  // namespace platform
