#include "observer/SVFrameChain.h"

#include "platform/ImageFilters.h"
#include "platform/PixelBufferImage.h"

namespace {

constexpr double kGreyBrightness = 0.0;
constexpr double kGreyContrast = 1.0;
constexpr double kBloomRadius = 10.0;
constexpr double kBloomIntensity = 10.0;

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
  cv::Mat shown;
  bloom_.apply(grey_, shown);
  return std::make_shared<const platform::Image>(shown);
}
