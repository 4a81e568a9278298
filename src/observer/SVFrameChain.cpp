#include "observer/SVFrameChain.h"

#include <atomic>

#include "platform/capture/PixelBufferImage.h"
#include "platform/imaging/ImageFilters.h"

namespace {

constexpr double kGreyBrightness = 0.0;
constexpr double kGreyContrast = 1.0;
constexpr double kBloomRadius = 10.0;
constexpr double kBloomIntensity = 10.0;
// Shown pictures kept for reuse: the one on display, one taken picture on its way, the next.
constexpr std::size_t kShownBuffers = 3;
// Pictures kept for camera pictures that come back: a still virtual room's sensor noise goes
// round four patterns.
constexpr std::size_t kPicturesMadeKept = 4;

}  // namespace

SVFrameChain::SVFrameChain() : bloom_(kBloomRadius, kBloomIntensity) {}

void SVFrameChain::begin(platform::CapturePixelBuffer& pixels) {
  ghosts_.clear();
  const bool readable = platform::CapturePixelBuffer::isSupportedFormat(pixels.pixelFormatType());
  pixels_ = readable ? &pixels : nullptr;
}

void SVFrameChain::merge(const platform::Image& ghost) {
  if (pixels_ && !(ghost.extent() & cv::Rect(0, 0, pixels_->width(), pixels_->height())).empty()) {
    ghosts_.push_back(ghost);
  }
}

std::shared_ptr<const platform::Image> SVFrameChain::finish() {
  if (!pixels_) return std::make_shared<const platform::Image>();
  const std::uint64_t key = ghosts_.empty() ? pixels_->contentKey() : 0;
  auto picture = key ? madeBefore(key) : nullptr;
  if (!picture) {
    platform::pixelBufferToGrey(*pixels_, grey_, colour_);
    greyGhostRegions();
    cv::Mat& shown = freeShownBuffer();
    bloom_.apply(grey_, shown);
    picture = std::make_shared<const platform::Image>(shown);
    keep(key, picture);
  }
  pixels_ = nullptr;
  ghosts_.clear();
  return picture;
}

std::shared_ptr<const platform::Image> SVFrameChain::madeBefore(std::uint64_t contentKey) const {
  for (const auto& [key, picture] : made_) {
    if (key == contentKey) return picture;
  }
  return nullptr;
}

void SVFrameChain::keep(std::uint64_t contentKey, std::shared_ptr<const platform::Image> picture) {
  // An unnamed picture ends the run of those that came back: theirs will not come again.
  if (contentKey == 0) return made_.clear();
  if (made_.size() == kPicturesMadeKept) made_.pop_front();
  made_.emplace_back(contentKey, std::move(picture));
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
    if (buffer.u && std::atomic_ref(buffer.u->refcount).load() == 1) return buffer;
  }
  if (shown_.size() == kShownBuffers) shown_.erase(shown_.begin());
  return shown_.emplace_back();
}
