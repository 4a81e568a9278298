/*
 * Computes grey straight from video luma and chroma, in integers until a last float scaling. Each
 * output row goes through rowToGrey(), which works out the chroma terms once for two neighbouring
 * pixels and hands them to grey(), where they join each pixel's luma. The two rows of a pair are
 * separate passes over the same chroma.
 */
#include "platform/imaging/Nv12Grey.h"

#include <algorithm>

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

inline std::uint8_t grey(std::uint8_t y, int red, int green, int blue) {
  const int luma = std::max(0, y - 16) * kLuma;
  const int sum = kLumaRed * level(luma + red) + kLumaGreen * level(luma + green) +
                  kLumaBlue * level(luma + blue);
  return static_cast<std::uint8_t>((static_cast<float>(sum) + kRoundingBias) * kLumaUnit);
}

[[UMBRASCOPE_VECTOR_KERNEL]] void rowToGrey(const std::uint8_t* __restrict luma,
                                            const std::uint8_t* __restrict chroma, int width,
                                            std::uint8_t* __restrict out) {
  for (int j = 0; j < width / 2; ++j) {
    const int cb = chroma[2 * j] - 128;
    const int cr = chroma[2 * j + 1] - 128;
    const int red = kHalf + kRedFromCr * cr;
    const int green = kHalf + kGreenFromCr * cr + kGreenFromCb * cb;
    const int blue = kHalf + kBlueFromCb * cb;
    out[2 * j] = grey(luma[2 * j], red, green, blue);
    out[2 * j + 1] = grey(luma[2 * j + 1], red, green, blue);
  }
  // The last pixel of an odd width has a chroma pair to itself, so the chroma row must hold width
  // + 1 bytes.
  if (width % 2 != 0) {
    const int x = width - 1;
    const int cb = chroma[x] - 128;
    const int cr = chroma[x + 1] - 128;
    out[x] = grey(luma[x], kHalf + kRedFromCr * cr, kHalf + kGreenFromCr * cr + kGreenFromCb * cb,
                  kHalf + kBlueFromCb * cb);
  }
}

}  // namespace

void nv12RowPairToGrey(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom,
                       const std::uint8_t* chroma, int width, std::uint8_t* greyTop,
                       std::uint8_t* greyBottom) {
  rowToGrey(lumaTop, chroma, width, greyTop);
  if (lumaBottom) rowToGrey(lumaBottom, chroma, width, greyBottom);
}

}  // namespace platform
