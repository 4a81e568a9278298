#include "platform/imaging/BgrxToYuv420.h"

#include <cstddef>

#include "platform/imaging/VectorKernel.h"

namespace platform {
namespace {

// BT.601 in video range: each channel's weight, with 15 fraction bits, as FFmpeg rounds them.
struct Weights {
  int red, green, blue;
};
constexpr Weights kToY{8414, 16519, 3208};
constexpr Weights kToCb{-4865, -9528, 14392};
constexpr Weights kToCr{14392, -12061, -2332};
// FFmpeg rounds twice, through its 14-bit intermediate values; both roundings and the offset of
// 16 (luma) or 128 (chroma) fold into one added constant before the shift.
constexpr int kLumaRounding = (16 << 15) + (1 << 8) + (1 << 14);
constexpr int kChromaRounding = (128 << 16) + (1 << 9) + (1 << 15);

[[gnu::always_inline]] inline int red(std::uint32_t p) {
  return static_cast<int>((p >> 16) & 0xff);
}
[[gnu::always_inline]] inline int green(std::uint32_t p) {
  return static_cast<int>((p >> 8) & 0xff);
}
[[gnu::always_inline]] inline int blue(std::uint32_t p) { return static_cast<int>(p & 0xff); }

[[gnu::always_inline]] inline std::uint8_t luma(std::uint32_t p) {
  return static_cast<std::uint8_t>(
      (kToY.red * red(p) + kToY.green * green(p) + kToY.blue * blue(p) + kLumaRounding) >> 15);
}

// The chroma of a pair of pixels from the sums of their channels (one more fraction bit: the
// sums are twice the mean).
[[gnu::always_inline]] inline std::uint8_t chroma(int r, int g, int b, const Weights& to) {
  return static_cast<std::uint8_t>((to.red * r + to.green * g + to.blue * b + kChromaRounding) >>
                                   16);
}

}  // namespace

[[UMBRASCOPE_VECTOR_KERNEL]] void bgrxRowPairToYuv420(const std::uint32_t* __restrict top,
                                                      const std::uint32_t* __restrict bottom,
                                                      int width, std::uint8_t* __restrict lumaTop,
                                                      std::uint8_t* __restrict lumaBottom,
                                                      std::uint8_t* __restrict cb,
                                                      std::uint8_t* __restrict cr) {
  for (int x = 0; x < width; ++x) {
    lumaTop[x] = luma(top[x]);
    lumaBottom[x] = luma(bottom[x]);
  }
  for (std::ptrdiff_t j = 0; j < width / 2; ++j) {
    const std::uint32_t left = bottom[2 * j];
    const std::uint32_t right = bottom[2 * j + 1];
    const int r = red(left) + red(right);
    const int g = green(left) + green(right);
    const int b = blue(left) + blue(right);
    cb[j] = chroma(r, g, b, kToCb);
    cr[j] = chroma(r, g, b, kToCr);
  }
}

}  // namespace platform
