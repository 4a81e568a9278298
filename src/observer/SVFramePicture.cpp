#include "observer/SVFramePicture.h"

#include "kr/capture/KR_Frame.h"
#include "platform/exec/Clock.h"

std::shared_ptr<const platform::Image> SVFramePicture::image() const {
  std::call_once(made_, [this] {
    std::lock_guard lock(steps_->mutex);
    // The picture steps are the frame's algorithm: timed apart from its capture and display.
    const double started = platform::Clock::now();
    steps_->chain.begin(*pixels_);
    for (const platform::Image& ghost : ghosts_) steps_->chain.merge(ghost);
    image_ = steps_->chain.finish();
    KR_Frame::addProcessTimeAlgo(platform::Clock::now() - started);
    pixels_.reset();
    ghosts_.clear();
  });
  return image_;
}
