#include "platform/imaging/Nv12Grey.h"

#include <algorithm>
#include <vector>

#include "platform/imaging/VectorKernel.h"

namespace platform {
namespace {

// OpenCV's BT.601 video-range YCbCr to RGB, in fixed point with 20 fraction bits.
constexpr int kShift = 20;
// Half a unit of the result, added once per channel so that the shift in level() rounds half up
// instead of down.
constexpr int kHalf = 1 << (kShift - 1);
constexpr int kLuma = 1220542;
constexpr int kBlueFromCb = 2116026;
constexpr int kGreenFromCb = -409993;
constexpr int kGreenFromCr = -852492;
constexpr int kRedFromCr = 1673527;

// The grey of grayControls(): the luma in units of 1 / 10000, then rounded as it rounds.
constexpr int kLumaRed = 2125;
constexpr int kLumaGreen = 7154;
constexpr int kLumaBlue = 721;
// 5000 is half a grey level, and the extra 0.5 keeps ties clear of float error: a sum of 15000
// gives 2.00005 and so 2, 14999 gives 1.99995 and so 1.
constexpr float kRoundingBias = 5000.5f;
constexpr float kLumaUnit = 1e-4f;

inline int level(int fixed) { return std::clamp(fixed >> kShift, 0, 255); }

// A chroma pair's share of the three channels, before the luma is added.
struct Chroma {
  int red, green, blue;
};

inline Chroma chromaAt(const std::uint8_t* chroma) {
  const int cb = chroma[0] - 128;
  const int cr = chroma[1] - 128;
  return {kHalf + kRedFromCr * cr, kHalf + kGreenFromCr * cr + kGreenFromCb * cb,
          kHalf + kBlueFromCb * cb};
}

inline std::uint8_t grey(std::uint8_t y, const Chroma& c) {
  const int luma = std::max(0, y - 16) * kLuma;
  const int sum = kLumaRed * level(luma + c.red) + kLumaGreen * level(luma + c.green) +
                  kLumaBlue * level(luma + c.blue);
  return static_cast<std::uint8_t>((static_cast<float>(sum) + kRoundingBias) * kLumaUnit);
}

// Both rows at once, as they share their chroma: it is worked out once for four pixels.
[[UMBRASCOPE_VECTOR_KERNEL]] void rowPairToGrey(const std::uint8_t* __restrict top,
                                                const std::uint8_t* __restrict bottom,
                                                const std::uint8_t* __restrict chroma, int width,
                                                std::uint8_t* __restrict greyTop,
                                                std::uint8_t* __restrict greyBottom) {
  for (int j = 0; j < width / 2; ++j) {
    const int x = 2 * j;  // the pair's left pixel
    const Chroma c = chromaAt(chroma + x);
    greyTop[x] = grey(top[x], c);
    greyTop[x + 1] = grey(top[x + 1], c);
    greyBottom[x] = grey(bottom[x], c);
    greyBottom[x + 1] = grey(bottom[x + 1], c);
  }
}

}  // namespace

void nv12RowPairToGrey(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom,
                       const std::uint8_t* chroma, int width, std::uint8_t* greyTop,
                       std::uint8_t* greyBottom) {
  if (lumaBottom) {
    rowPairToGrey(lumaTop, lumaBottom, chroma, width, greyTop, greyBottom);
  } else {
    // A frame's odd last row, with no row below: paired with itself, the second grey unused.
    std::vector<std::uint8_t> unused(static_cast<std::size_t>(width));
    rowPairToGrey(lumaTop, lumaTop, chroma, width, greyTop, unused.data());
  }
  // An odd width's last pixel has a chroma pair of its own, at the last pixel's place.
  if (width % 2 != 0) {
    const int x = width - 1;
    const Chroma c = chromaAt(chroma + x);
    greyTop[x] = grey(lumaTop[x], c);
    if (lumaBottom) greyBottom[x] = grey(lumaBottom[x], c);
  }
}

}  // namespace platform
