/*
 * Converts camera pixel buffers to RGBA or grey, holding the base address lock while the planes
 * are read. Whole pictures and regions share toRGBA, which picks the conversion by format. Grey
 * takes a shortcut for bi-planar buffers by working on the planes directly, and goes through RGBA
 * for packed ones.
 */
#include "platform/capture/PixelBufferImage.h"

#include <opencv2/imgproc.hpp>

#include "platform/imaging/ImageFilters.h"
#include "platform/imaging/Nv12Grey.h"
#include "platform/imaging/ParallelRows.h"

namespace platform {
namespace {

// `region` grown to even edges, so that it covers whole 2 x 2 blocks of shared chroma.
cv::Rect toChromaBlocks(cv::Rect region) {
  // Clearing the lowest bit rounds down, and adding 1 first rounds up: x = 3 with width 4 spans 3
  // to 7 and grows to 2 to 8, so width 6.
  const int left = region.x & ~1, top = region.y & ~1;
  const int right = (region.x + region.width + 1) & ~1,
            bottom = (region.y + region.height + 1) & ~1;
  return {left, top, right - left, bottom - top};
}

void toRGBA(CapturePixelBuffer& buffer, cv::Rect region, cv::Mat& rgba) {
  if (CapturePixelBuffer::isBiPlanarFormat(buffer.pixelFormatType())) {
    // Halving is exact only for even edges, so callers pass a region that toChromaBlocks has
    // grown, or the whole picture.
    const cv::Rect chroma(region.x / 2, region.y / 2, region.width / 2, region.height / 2);
    cv::cvtColorTwoPlane(buffer.planeMat(0)(region), buffer.planeMat(1)(chroma), rgba,
                         cv::COLOR_YUV2RGBA_NV12);
  } else {
    cv::cvtColor(buffer.planeMat(0)(region), rgba, cv::COLOR_BGRA2RGBA);
  }
}

}  // namespace

bool pixelBufferToRGBA(CapturePixelBuffer& buffer, cv::Mat& rgba) {
  if (!CapturePixelBuffer::isSupportedFormat(buffer.pixelFormatType())) return false;
  buffer.lockBaseAddress();
  rgba.create(buffer.height(), buffer.width(), CV_8UC4);
  toRGBA(buffer, {0, 0, buffer.width(), buffer.height()}, rgba);
  buffer.unlockBaseAddress();
  return true;
}

Image imageFromPixelBuffer(CapturePixelBuffer& buffer) {
  cv::Mat rgba;
  return pixelBufferToRGBA(buffer, rgba) ? Image(rgba) : Image();
}

cv::Mat pixelBufferRegionToRGBA(CapturePixelBuffer& buffer, cv::Rect region, cv::Mat& scratch) {
  if (!CapturePixelBuffer::isSupportedFormat(buffer.pixelFormatType())) return {};
  const cv::Rect converted = CapturePixelBuffer::isBiPlanarFormat(buffer.pixelFormatType())
                                 ? toChromaBlocks(region)
                                 : region;
  buffer.lockBaseAddress();
  toRGBA(buffer, converted, scratch);
  buffer.unlockBaseAddress();
  // Cuts the requested pixels back out of the grown region: x = 3 converted from 2 starts at
  // column 1. The view shares scratch, so the next conversion into scratch can overwrite it.
  return scratch(region - converted.tl());
}

bool pixelBufferToGrey(CapturePixelBuffer& buffer, cv::Mat& grey, cv::Mat& scratch) {
  if (!CapturePixelBuffer::isBiPlanarFormat(buffer.pixelFormatType())) {
    if (!pixelBufferToRGBA(buffer, scratch)) return false;
    ImageFilters::grayControlsInto(scratch, 0.0, 1.0, grey);
    return true;
  }
  buffer.lockBaseAddress();
  const cv::Mat luma = buffer.planeMat(0), chroma = buffer.planeMat(1);
  grey.create(luma.size(), CV_8UC1);
  // Work is split by row pairs, so two stripes do not share a chroma row. Rounding up keeps an odd
  // last row: 5 rows make 3 pairs, and the last has null for its second row.
  forEachRowStripe((luma.rows + 1) / 2, [&](int firstPair, int endPair) {
    for (int y = 2 * firstPair; y < 2 * endPair; y += 2) {
      const bool pair = y + 1 < luma.rows;
      nv12RowPairToGrey(luma.ptr(y), pair ? luma.ptr(y + 1) : nullptr, chroma.ptr(y / 2), luma.cols,
                        grey.ptr(y), pair ? grey.ptr(y + 1) : nullptr);
    }
  });
  buffer.unlockBaseAddress();
  return true;
}

}  // namespace platform
