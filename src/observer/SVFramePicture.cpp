/*
 * Composes the picture inside call_once, holding the shared steps' lock because the chain's
 * buffers serve one picture at a time.
 */
#include "observer/SVFramePicture.h"

std::shared_ptr<const platform::Image> SVFramePicture::image() const {
  std::call_once(made_, [this] {
    std::lock_guard lock(steps_->mutex);
    steps_->chain.begin(*pixels_);
    for (const platform::Image& ghost : ghosts_) steps_->chain.merge(ghost);
    image_ = steps_->chain.finish();
    pixels_.reset();
    ghosts_.clear();
  });
  return image_;
}
