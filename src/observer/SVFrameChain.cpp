#include "observer/SVFrameChain.h"

#include "platform/capture/PixelBufferImage.h"
#include "platform/imaging/ImageFilters.h"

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
  ghosts_.clear();
  const bool readable = platform::pixelBufferToGrey(pixels, grey_, colour_);
  pixels_ = readable ? &pixels : nullptr;
}

void SVFrameChain::merge(const platform::Image& ghost) {
  if (pixels_ && !(ghost.extent() & cv::Rect({0, 0}, grey_.size())).empty()) {
    ghosts_.push_back(ghost);
  }
}

std::shared_ptr<const platform::Image> SVFrameChain::finish() {
  if (!pixels_) return std::make_shared<const platform::Image>();
  greyGhostRegions();
  pixels_ = nullptr;
  ghosts_.clear();
  cv::Mat& shown = freeShownBuffer();
  bloom_.apply(grey_, shown);
  return std::make_shared<const platform::Image>(shown);
}

void SVFrameChain::greyGhostRegions() {
  // Overlapping ghosts: each region takes every ghost's maximum, so the order does not matter.
  for (const platform::Image& ghost : ghosts_) {
    const cv::Rect region = ghost.extent() & cv::Rect({0, 0}, grey_.size());
    cv::Mat colour = platform::pixelBufferRegionToRGBA(*pixels_, region, colour_);
    for (const platform::Image& other : ghosts_) {
      platform::ImageFilters::maximumCompositingInto(colour, region.tl(), other);
    }
    cv::Mat grey = grey_(region);
    platform::ImageFilters::grayControlsInto(colour, kGreyBrightness, kGreyContrast, grey);
  }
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
