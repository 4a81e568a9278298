#include "observer/SVFrameChain.h"

#include "platform/ImageFilters.h"
#include "platform/PixelBufferImage.h"

namespace {

constexpr double kGreyBrightness = 0.0;
constexpr double kGreyContrast = 1.0;
constexpr double kBloomRadius = 10.0;
constexpr double kBloomIntensity = 10.0;
// Shown pictures kept for reuse: the one on display, one taken picture on its way, the next.
constexpr std::size_t kShownBuffers = 3;

}  // namespace

SVFrameChain::SVFrameChain() : bloom_(kBloomRadius, kBloomIntensity) {}

void SVFrameChain::begin(platform::CapturePixelBuffer& pixels) {
  hasFrame_ = platform::pixelBufferToRGBA(pixels, frame_);
}

void SVFrameChain::merge(const platform::Image& ghost) {
  if (hasFrame_) platform::ImageFilters::maximumCompositingInto(frame_, ghost);
}

std::shared_ptr<const platform::Image> SVFrameChain::finish() {
  if (!hasFrame_) return std::make_shared<const platform::Image>();
  platform::ImageFilters::grayControlsInto(frame_, kGreyBrightness, kGreyContrast, grey_);
  cv::Mat& shown = freeShownBuffer();
  bloom_.apply(grey_, shown);
  return std::make_shared<const platform::Image>(shown);
}

cv::Mat& SVFrameChain::freeShownBuffer() {
  for (cv::Mat& buffer : shown_) {
    // Other threads only ever drop their references, so a count of 1 (this list alone) stays
    // 1 until the chain hands the buffer out again. Read atomically, as they write it.
    if (buffer.u && CV_XADD(&buffer.u->refcount, 0) == 1) return buffer;
  }
  if (shown_.size() == kShownBuffers) shown_.erase(shown_.begin());
  return shown_.emplace_back();
}
